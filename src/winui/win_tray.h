#pragma once
// The main window's tray icon on Shell_NotifyIconW: hint, balloons, left click
// and the right-click menu. Where the shell has no notification area the calls
// fail quietly, and "minimise to the tray" minimises normally so the window is
// never lost. When Explorer restarts, its new taskbar broadcasts
// "TaskbarCreated" and the icon is added again.
#include <windows.h>

#include <shellapi.h>

#include <functional>

#include "core/shell.h"

namespace zq::winui {

class WinTray : public TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 20;

  // The shell's notification call; Shell_NotifyIconW unless a check puts in another.
  using ShellNotify = std::function<BOOL(DWORD, NOTIFYICONDATAW*)>;

  explicit WinTray(ShellNotify notify = &Shell_NotifyIconW);
  ~WinTray() override;

  // The window receiving the tray's messages (kCallbackMessage, "TaskbarCreated"),
  // and the icon. The elevated process lets "TaskbarCreated" through its message
  // filter, which would otherwise drop it coming from the user's Explorer.
  void attach(HWND window, HICON icon);
  // The window's handler for kCallbackMessage.
  void onCallback(LPARAM event);
  // The registered "TaskbarCreated" message (0 if it could not be registered).
  UINT taskbarCreatedMessage() const { return taskbarCreated_; }
  // A new taskbar: the icon, if it is meant to be shown, is added again; if that
  // fails while the window is hidden in the tray, the window is shown.
  void onTaskbarCreated();

  std::function<void()> onLeftClick;
  std::function<void()> onRightClick;

  void showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) override;
  void setHint(const std::string& hint) override;
  void setEnabled(bool enabled) override;
  void minimizeToTray() override;
  void restoreFromTray() override;

 private:
  NOTIFYICONDATAW data() const;
  bool addIcon();

  ShellNotify notify_;
  UINT taskbarCreated_ = 0;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool enabled_ = false;  // the icon is meant to be shown
  bool added_ = false;    // the shell holds it
  std::wstring hint_;
};

}  // namespace zq::winui
