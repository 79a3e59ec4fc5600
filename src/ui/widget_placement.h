#pragma once
// Places a child widget at the designed position and size (in the window's
// pixels), a window on its screen, and the keyboard order of a window's controls.
#include <QWidget>
#include <vector>

#include "controls/window_fit.h"

namespace zq {

template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A Qt rectangle as the screen rectangle the window fit works with.
ScreenRect screenRectOf(const QRect& r);

// Centres a top-level window on the work area of the screen its parent window
// mostly lies on (the primary screen when it has no parent), kept inside it.
void centreOnParentScreen(QWidget* window);

// The Tab key visits `chain` in the order given; the window's other focusable
// widgets follow the last one.
void setTabChain(const std::vector<QWidget*>& chain);

}  // namespace zq
