#pragma once
// The frame bar `areaBar`: a framed column of 30 px area title buttons, the current
// one bold and coloured, with a scroll bar when they do not fit. Passive: a click
// goes to the given callback with the title's index (the main window's: the bar
// model's title action).
#include <windows.h>

#include <functional>
#include <vector>

#include "core/dialogs.h"
#include "controls/main_controls.h"
#include "winui/native_window.h"

namespace zq::winui {

class FrameBar {
 public:
  static constexpr int kTitleHeight = 30;
  static constexpr int kBorder = 3;

  FrameBar(NativeWindow& owner, int x, int y, int w, int h, zq::FrameBar& areaBar, std::function<void(int)> areaTitleClick,
           Dialogs& dialogs);

  // WM_VSCROLL of the owner when it comes from this bar's scroll bar.
  bool onScroll(HWND bar, WPARAM wp);
  int titleCount() const { return static_cast<int>(buttons_.size()); }
  HWND title(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

 private:
  void refresh();
  void layout();

  NativeWindow& owner_;
  RECT area_;
  zq::FrameBar& areaBar_;
  std::function<void(int)> click_;
  Dialogs& dialogs_;
  HWND frame_ = nullptr;
  HWND scroll_ = nullptr;
  std::vector<HWND> buttons_;
  int first_ = 0;  // the topmost title shown
};

}  // namespace zq::winui
