#include "ui/frame_bar_view.h"
#include "ui/qt_text.h"

#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/convert.h"

namespace zq {
namespace {


}  // namespace

FrameBarView::FrameBarView(FrameBar& areaBar, std::function<void(int)> areaTitleClick, Dialogs& dialogs, QWidget* parent)
    : QScrollArea(parent), areaBar_(areaBar), click_(std::move(areaTitleClick)), dialogs_(dialogs) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setWidgetResizable(true);
  setFrameShape(QFrame::Box);
  setLineWidth(3);  // border width 3
  column_ = new QWidget(this);
  layout_ = new QVBoxLayout(column_);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addStretch(1);
  setWidget(column_);
  // The titles take the keyboard focus, not the bar around them.
  setFocusPolicy(Qt::NoFocus);
  if (areaBar_.hint().empty()) areaBar_.setHint(kHint);
  setToolTip(q(areaBar_.hint()));
  auto previous = std::move(areaBar_.onChanged);
  areaBar_.onChanged = [this, previous] {
    if (previous) previous();
    refresh();
  };
  refresh();
}

void FrameBarView::refresh() {
  const auto& titles = areaBar_.titles();
  // Titles are rebuilt only when their number changes; a click only restyles.
  const int before = buttons_.size();
  while (buttons_.size() > static_cast<int>(titles.size())) {
    QPushButton* b = buttons_.takeLast();
    b->hide();
    b->deleteLater();  // it may be the sender of the click being handled
  }
  while (buttons_.size() < static_cast<int>(titles.size())) {
    auto* b = new QPushButton(column_);
    // The skin's button rule sets its own height: the title's comes after it.
    b->ensurePolished();
    b->setFixedHeight(kTitleHeight);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::TabFocus);  // Tab reaches each area; a click leaves the focus where it was
    const int index = buttons_.size();
    connect(b, &QPushButton::clicked, this, [this, index] {
      if (click_) runHandler(dialogs_, [this, index] { click_(index); });
    });
    layout_->insertWidget(index, b);
    buttons_.push_back(b);
  }
  for (int i = 0; i < buttons_.size(); ++i) {
    const AreaTitle& t = titles[static_cast<std::size_t>(i)];
    QPushButton* b = buttons_[i];
    if (b->text() != q(t.caption)) b->setText(q(t.caption));
    QFont f = b->font();
    if (f.bold() != t.bold) {
      f.setBold(t.bold);
      b->setFont(f);
    }
    const QString sheet = t.color == kWindowText
                              ? QString()
                              : QStringLiteral("color: #%1;").arg(t.color & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
  }
  setToolTip(q(areaBar_.hint()));
  setVisible(areaBar_.visible());
  setEnabled(areaBar_.enabled());
  if (buttons_.size() != before) emit titlesRebuilt();
}

}  // namespace zq
