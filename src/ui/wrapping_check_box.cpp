/*
 * Measures and paints a check box caption word-wrapped in the space right of the indicator;
 * captionRect is the shared geometry, and paintEvent defers to QCheckBox whenever wraps finds the
 * caption fits one line.
 */
#include "ui/wrapping_check_box.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace zq {

namespace {

// Measuring and drawing use the same flags so the measured height matches the drawn lines.
constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

QRect WrappingCheckBox::captionRect(int width) const {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  opt.rect = QRect(0, 0, width, height());
  const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
  // The very tall rectangle lets boundingRect report every wrapped line; a width of at least 1
  // keeps it valid in a narrow box.
  return QRect(contents.left(), 0, std::max(1, width - contents.left()), 1 << 20);
}

int WrappingCheckBox::heightForWidth(int width) const {
  const QRect caption = captionRect(width);
  const int textHeight = fontMetrics().boundingRect(caption, kCaptionFlags, text()).height();
  return std::max(sizeHint().height(), textHeight);
}

bool WrappingCheckBox::wraps() const {
  const QRect caption = captionRect(width());
  return fontMetrics().horizontalAdvance(text()) > caption.width();
}

int WrappingCheckBox::lineCount(int width) const {
  if (text().isEmpty()) return 1;
  const int textHeight = fontMetrics().boundingRect(captionRect(width), kCaptionFlags, text()).height();
  const int line = std::max(1, fontMetrics().lineSpacing());
  // Rounds to the nearest whole line: text 45 high with a spacing of 15 gives (45 + 7) / 15 = 3.
  return std::max(1, (textHeight + line / 2) / line);
}

void WrappingCheckBox::paintEvent(QPaintEvent* event) {
  if (!wraps()) {
    QCheckBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  // The indicator as beside a one-line caption at the top.
  QStyleOptionButton first = opt;
  // Limiting the rectangle to one line's height puts the indicator at the top rather than centred
  // on the whole box.
  first.rect.setHeight(std::min(height(), sizeHint().height()));
  first.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &first, this);
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, first);
  const QRect caption = captionRect(width()).intersected(rect());
  painter.drawItemText(caption, kCaptionFlags, opt.palette, isEnabled(), text(),
                       QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame hugs the drawn text, one pixel wider on each side.
    focus.rect = fontMetrics().boundingRect(caption, kCaptionFlags, text()).adjusted(-1, 0, 1, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace zq
