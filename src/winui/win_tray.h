#pragma once
// The main window's tray icon on Shell_NotifyIconW: hint, balloons, left click
// and the right-click menu. Where the shell has no notification area the calls
// fail quietly, and "minimise to the tray" minimises normally so the window is
// never lost.
#include <windows.h>

#include <shellapi.h>

#include <functional>

#include "core/shell.h"

namespace zq::winui {

class WinTray : public TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 20;

  WinTray() = default;
  ~WinTray() override;

  // The window receiving the tray's messages (kCallbackMessage), and the icon.
  void attach(HWND window, HICON icon);
  // The window's handler for kCallbackMessage.
  void onCallback(LPARAM event);

  std::function<void()> onLeftClick;
  std::function<void()> onRightClick;

  void showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) override;
  void setHint(const std::string& hint) override;
  void setEnabled(bool enabled) override;
  void minimizeToTray() override;
  void restoreFromTray() override;

 private:
  NOTIFYICONDATAW data() const;

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  bool added_ = false;
  std::wstring hint_;
};

}  // namespace zq::winui
