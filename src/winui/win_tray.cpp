/*
 * Keeps one notification-area icon for the attached window in step with two flags: enabled_ means
 * it should be shown, and added_ means the shell took it. Every shell call goes through notify_.
 * setEnabled does nothing until attach has set a window. setHint and showBalloon reach the shell
 * only while the icon is added.
 */
#include "winui/win_tray.h"

#include <shellapi.h>

#include <string>
#include <utility>

#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"

namespace zq::winui {
namespace {

// At most N-1 characters are copied and a terminator is always written: for a field of 4 and a
// 10-character text, 3 characters and the null go in.
template <std::size_t N>
void copyCut(wchar_t (&field)[N], const std::wstring& text) {
  // Tray texts are cut to their field, as the shell does.
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  text.copy(field, n);
  field[n] = L'\0';
}

}  // namespace

WinTray::WinTray(ShellNotify notify) : notify_(std::move(notify)) {
  // The same name gives the same number in every process, which is how the window recognises the
  // new taskbar's broadcast; 0 means registration failed.
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  if (!taskbarCreated_) logWarn("tray: \"TaskbarCreated\" not registered; the icon will not return after Explorer restarts");
}

WinTray::~WinTray() { setEnabled(false); }

NOTIFYICONDATAW WinTray::data() const {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof(d);
  d.hWnd = window_;
  // The window and this fixed id together name the icon, so every add, modify and delete built
  // from data() refers to the same icon.
  d.uID = 1;
  return d;
}

void WinTray::attach(HWND window, HICON icon) {
  window_ = window;
  icon_ = icon;
  // An elevated window does not get messages from the user's (not elevated)
  // Explorer unless its filter lets them through.
  if (window_ && taskbarCreated_ && !ChangeWindowMessageFilterEx(window_, taskbarCreated_, MSGFLT_ALLOW, nullptr))
    logWarn("tray: \"TaskbarCreated\" not let through the message filter (" + std::to_string(GetLastError()) + ")");
}

void WinTray::onTaskbarCreated() {
  if (!enabled_) return;
  logInfo("tray: a new taskbar; adding the icon again");
  // The new taskbar holds no icon, so the shell-side flag is cleared before adding again.
  added_ = false;
  if (!addIcon() && !IsWindowVisible(window_)) restoreFromTray();
}

bool WinTray::addIcon() {
  NOTIFYICONDATAW d = data();
  d.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  d.uCallbackMessage = kCallbackMessage;
  d.hIcon = icon_;
  copyCut(d.szTip, hint_);
  added_ = notify_(NIM_ADD, &d) != FALSE;
  if (!added_) logInfo("tray: no notification area, the icon is not shown");
  return added_;
}

void WinTray::onCallback(LPARAM event) {
  if (event == WM_LBUTTONUP && onLeftClick) onLeftClick();
  if (event == WM_RBUTTONUP && onRightClick) onRightClick();
}

void WinTray::showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) {
  if (!added_) return;
  NOTIFYICONDATAW d = data();
  d.uFlags = NIF_INFO;
  copyCut(d.szInfoTitle, win32::widen(title));
  copyCut(d.szInfo, win32::widen(text));
  // Seconds to milliseconds: 10 becomes 10000.
  d.uTimeout = static_cast<UINT>(seconds) * 1000;
  switch (icon) {
    case BalloonIcon::Info: d.dwInfoFlags = NIIF_INFO; break;
    case BalloonIcon::Warning: d.dwInfoFlags = NIIF_WARNING; break;
    case BalloonIcon::Error: d.dwInfoFlags = NIIF_ERROR; break;
    case BalloonIcon::None: d.dwInfoFlags = NIIF_NONE; break;
  }
  if (!notify_(NIM_MODIFY, &d)) logInfo("tray: balloon not shown");
}

void WinTray::setHint(const std::string& hint) {
  hint_ = win32::widen(hint);
  // The hint is kept anyway, so the next addIcon shows it.
  if (!added_) return;
  NOTIFYICONDATAW d = data();
  d.uFlags = NIF_TIP;
  copyCut(d.szTip, hint_);
  if (!notify_(NIM_MODIFY, &d)) logInfo("tray: hint not changed");
}

void WinTray::setEnabled(bool enabled) {
  // A repeat of the current state changes nothing.
  if (!window_ || enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) {
    addIcon();
  } else if (added_) {
    NOTIFYICONDATAW d = data();
    notify_(NIM_DELETE, &d);
    added_ = false;
  }
}

void WinTray::minimizeToTray() {
  if (!window_) return;
  // Hiding only when the shell holds an icon to restore from; otherwise the window stays reachable
  // from the taskbar.
  if (added_) ShowWindow(window_, SW_HIDE);
  else ShowWindow(window_, SW_MINIMIZE);
}

void WinTray::restoreFromTray() {
  if (!window_) return;
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

}  // namespace zq::winui
