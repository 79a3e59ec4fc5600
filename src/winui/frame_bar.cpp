/*
 * Draws the area bar model as a framed column of title buttons inside a fixed rectangle of the
 * owner window. The constructor creates the frame and a hidden scroll bar, then listens to the
 * model so that each change calls refresh(). refresh() adds or destroys buttons to match the title
 * count and copies caption, style and hint onto them. layout() then places the visible slice that
 * starts at `first_`. onScroll() moves `first_` and lays out again.
 */
#include "winui/frame_bar.h"

#include "core/convert.h"
#include "controls/listeners.h"
#include "winui/native_binding.h"

namespace zq::winui {

FrameBar::FrameBar(NativeWindow& owner, int x, int y, int w, int h, zq::FrameBar& areaBar,
                   std::function<void(int)> areaTitleClick, Dialogs& dialogs)
    : owner_(owner), area_{x, y, x + w, y + h}, areaBar_(areaBar), click_(std::move(areaTitleClick)), dialogs_(dialogs) {
  frame_ = owner.addControl(L"STATIC", SS_GRAYFRAME, x, y, w, h);
  // The scroll bar sits inside the frame's right border, with the same inset as the titles.
  scroll_ = owner.addControl(L"SCROLLBAR", SBS_VERT, area_.right - kBorder - 16, y + kBorder, 16, h - 2 * kBorder);
  ShowWindow(scroll_, SW_HIDE);
  // A default hint is set only when the model has none yet, so a hint set earlier is kept.
  if (areaBar_.hint().empty()) areaBar_.setHint("选择你需要连接的国家或地区");
  addListener(areaBar_.onChanged, [this] { refresh(); });
  // The first refresh creates the buttons for titles the model already holds.
  refresh();
}

void FrameBar::refresh() {
  const auto& titles = areaBar_.titles();
  // Surplus buttons are removed from the end, so the index that each remaining button's handler
  // captured still matches its title.
  while (buttons_.size() > titles.size()) {
    DestroyWindow(buttons_.back());
    buttons_.pop_back();
  }
  while (buttons_.size() < titles.size()) {
    HWND b = owner_.addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 10, kTitleHeight);
    // Titles made after the other controls still come first for Tab, after the frame.
    NativeWindow::setTabOrder({buttons_.empty() ? frame_ : buttons_.back(), b});
    // The index is fixed when the button is made; a title at that position later reuses this
    // button and its handler.
    const int index = static_cast<int>(buttons_.size());
    Dialogs* d = &dialogs_;
    owner_.onCommand(b, [this, d, index](int code) {
      // The callback runs through runHandler with the dialogs, and only for clicks, and only when
      // a callback was given.
      if (code == BN_CLICKED && click_) runHandler(*d, [this, index] { click_(index); });
    });
    buttons_.push_back(b);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    setWindowTextIfChanged(buttons_[i], titles[i].caption);
    // The third argument is true only for titles whose colour is not the plain window text colour.
    owner_.setTextStyle(buttons_[i], colorOf(titles[i].color), titles[i].color != kWindowText, titles[i].bold);
    owner_.setHint(buttons_[i], areaBar_.hint());
  }
  layout();
  ShowWindow(frame_, areaBar_.visible() ? SW_SHOWNA : SW_HIDE);
}

void FrameBar::layout() {
  const int inner = (area_.bottom - area_.top) - 2 * kBorder;
  // Whole titles only: with h = 300 the inner height is 294, so 294 / 30 = 9 titles fit.
  const int fit = inner / kTitleHeight;
  const int count = static_cast<int>(buttons_.size());
  const bool scrolling = count > fit;
  // Without scrolling every title fits, so the view always starts at the first one.
  if (!scrolling) first_ = 0;
  // Clamps the scroll position, including values that onScroll pushed out of range. With 12 titles
  // and 9 fitting, first_ stays between 0 and 3.
  first_ = std::max(0, std::min(first_, count - fit));
  // When the scroll bar shows, the titles narrow by its 16 pixels so they do not lie under it.
  const int width = (area_.right - area_.left) - 2 * kBorder - (scrolling ? 16 : 0);
  for (int i = 0; i < count; ++i) {
    const int row = i - first_;
    // Rows above or below the visible slice are still positioned, but hidden.
    const bool shown = row >= 0 && row < fit && areaBar_.visible();
    const auto s = &NativeWindow::scale;
    SetWindowPos(buttons_[static_cast<std::size_t>(i)], nullptr, s(area_.left + kBorder),
                 s(area_.top + kBorder + row * kTitleHeight), s(width), s(kTitleHeight), SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    EnableWindow(buttons_[static_cast<std::size_t>(i)], areaBar_.enabled());
  }
  ShowWindow(scroll_, scrolling ? SW_SHOWNA : SW_HIDE);
  if (scrolling) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range covers every title and the page is the visible count, so the thumb reaches the end
    // exactly when the last title shows.
    info.nMax = count - 1;
    info.nPage = static_cast<UINT>(fit);
    info.nPos = first_;
    SetScrollInfo(scroll_, SB_CTL, &info, TRUE);
  }
}

bool FrameBar::onScroll(HWND bar, WPARAM wp) {
  if (bar != scroll_) return false;
  switch (LOWORD(wp)) {
    case SB_LINEUP: --first_; break;
    case SB_LINEDOWN: ++first_; break;
    // A page step is five titles, whatever the fit. layout() clamps the result.
    case SB_PAGEUP: first_ -= 5; break;
    case SB_PAGEDOWN: first_ += 5; break;
    case SB_THUMBTRACK:
    // HIWORD carries only 16 bits, which is enough for a title count.
    case SB_THUMBPOSITION: first_ = HIWORD(wp); break;
    default: break;
  }
  layout();
  return true;
}

}  // namespace zq::winui
