#pragma once
// Places a child widget at the designed position and size (in the window's pixels).
#include <QWidget>

namespace zq {

template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
  widget->setGeometry(x, y, w, h);
  return widget;
}

}  // namespace zq
