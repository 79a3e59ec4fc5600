#include "ui/ping_window.h"
#include "ui/qt_text.h"

#include <QListWidget>
#include <QPushButton>

namespace zq {

PingWindow::PingWindow(PingForm& form, const ControlBinder& binder, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form),
      mainWindow_(mainWindow) {
  setFixedSize(254, 205);
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(11);
  setFont(f);
  setWindowTitle(q(form_.caption));

  list_ = new QListWidget(this);
  list_->setGeometry(4, 3, 245, 161);
  list_->setUniformItemSizes(true);
  list_->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));
  button_ = new QPushButton(this);
  button_->setGeometry(88, 172, 75, 25);
  // "Retry Test" fits the designed width, and the skin's button fits its 25 pixels of height.
  button_->setStyleSheet(QStringLiteral("padding: 2px 6px;"));

  binder.listBox(form_.replyList, list_);
  binder.button(form_.retestButton, button_);

  // The reply list has no label: the window's caption names it.
  list_->setAccessibleName(q(form_.caption));
  form_.onCaptionChanged = [this] {
    setWindowTitle(q(form_.caption));
    list_->setAccessibleName(q(form_.caption));
  };
  form_.onShowBeside = [this](int dx, int dy) {
    const QPoint origin = mainWindow_ ? mainWindow_->frameGeometry().topLeft() : QPoint(0, 0);
    move(origin + QPoint(dx, dy));
    show();
    raise();
  };
}

}  // namespace zq
