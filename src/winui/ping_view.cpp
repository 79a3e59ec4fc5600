/*
 * Builds the ping window over PingForm: a fixed popup centred on the main window, with a result
 * list and a button bound to the form. It also sets two form hooks, one that retitles the window
 * and one that places and shows it. Closing only hides the window, so the same window and bindings
 * serve every later showing.
 */
#include "winui/ping_view.h"

#include "platform/win32/wide_text.h"

namespace zq::winui {

namespace {
constexpr DWORD kPingStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

PingView::PingView(PingForm& form, Dialogs& dialogs, HWND mainWindow)
    : form_(form), mainWindow_(mainWindow), binder_(*this, dialogs) {
  createWindow(L"ZqPingWindow", kPingStyle, WS_EX_CONTROLPARENT, centredFrame(254, 205, kPingStyle, 0, false, mainWindow),
               mainWindow);
  SetWindowTextW(hwnd(), win32::widen(form_.caption).c_str());
  HWND list = addControl(L"LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 4, 3, 245, 161, nullptr,
                         WS_EX_CLIENTEDGE);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, scale(13));
  HWND button = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 88, 172, 75, 25);
  binder_.listBox(form_.replyList, list);
  binder_.button(form_.retestButton, button);
  form_.onCaptionChanged = [this] { SetWindowTextW(hwnd(), win32::widen(form_.caption).c_str()); };
  // dx and dy are offsets from the main window's top-left corner, scaled like the layout; with no
  // main window they count from the screen origin. The size is kept and only the position is moved
  // to stay on screen.
  form_.onShowBeside = [this](int dx, int dy) {
    RECT main{0, 0, 0, 0};
    if (mainWindow_) GetWindowRect(mainWindow_, &main);
    RECT own{0, 0, 0, 0};
    GetWindowRect(hwnd(), &own);
    const int left = main.left + scale(dx), top = main.top + scale(dy);
    const RECT placed =
        keptOnScreen(RECT{left, top, left + own.right - own.left, top + own.bottom - own.top}, mainWindow_);
    SetWindowPos(hwnd(), HWND_TOP, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  };
}

LRESULT PingView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The close box and Esc only hide it: the window is reused.
  if (msg == WM_CLOSE || (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL)) {
    ShowWindow(hwnd(), SW_HIDE);
    return 0;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

}  // namespace zq::winui
