#pragma once
// The main window's tray icon and application-level window actions.
#include <string>

namespace zq {

enum class BalloonIcon { None, Info, Warning, Error };

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Skipped without error where the system has no tray.
  virtual void showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) = 0;
  virtual void setHint(const std::string& hint) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void minimizeToTray() = 0;
  virtual void restoreFromTray() = 0;
};

}  // namespace zq
