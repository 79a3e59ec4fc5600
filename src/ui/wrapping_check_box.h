#pragma once
// A check box whose caption wraps onto more lines when it is wider than the
// box (Qt's own check box keeps one line and cuts it): the indicator beside the
// first line, and a click anywhere on the box toggles it. A caption that fits
// shows as on any check box.
#include <QCheckBox>

namespace zq {

class WrappingCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;

  // The height the caption needs at `width`, its lines drawn from the top of
  // the box: a check box's own height when it fits one line.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  // True when the caption does not fit one line of the current width.
  bool wraps() const;
  // The lines the caption takes in a box of `width`: at least one.
  int lineCount(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  // Where the caption goes in a box of `width`, left of it the indicator.
  QRect captionRect(int width) const;
};

}  // namespace zq
