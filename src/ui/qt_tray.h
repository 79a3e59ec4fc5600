#pragma once
// The main window's tray icon on QSystemTrayIcon. Where the desktop has no
// system tray, notices, hints and the icon are skipped without error, and
// "minimise to the tray" minimises normally so the window is never lost.
#include <QObject>
#include <QPointer>
#include <functional>

#include "core/shell.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace zq {

class QtTray : public QObject, public TrayIcon {
  Q_OBJECT
 public:
  explicit QtTray(const QIcon& icon, QObject* parent = nullptr);
  ~QtTray() override;

  // The window that minimises to the tray and comes back from it.
  void setWindow(QWidget* window) { window_ = window; }
  // Right click opens this menu.
  void setContextMenu(QMenu* menu);
  // Left click.
  std::function<void()> onLeftClick;

  bool available() const { return icon_ != nullptr; }

  void showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) override;
  void setHint(const std::string& hint) override;
  void setEnabled(bool enabled) override;
  void minimizeToTray() override;
  void restoreFromTray() override;

 private:
  QSystemTrayIcon* icon_ = nullptr;
  QPointer<QWidget> window_;
};

}  // namespace zq
