/*
 * Wraps QSystemTrayIcon for the TrayIcon interface; when the desktop has no tray, icon_ stays null
 * and every method returns without effect, except that minimising falls back to an ordinary
 * minimise.
 */
#include "ui/qt_tray.h"
#include "ui/qt_text.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace zq {
namespace {
}  // namespace

QtTray::QtTray(const QIcon& icon, QObject* parent) : QObject(parent) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  icon_ = new QSystemTrayIcon(icon, this);
  // Only a plain click reaches onLeftClick; right clicks go to the context menu instead.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && onLeftClick) onLeftClick();
  });
}

QtTray::~QtTray() = default;

void QtTray::setContextMenu(QMenu* menu) {
  if (icon_) icon_->setContextMenu(menu);
}

void QtTray::showBalloon(const std::string& title, const std::string& text, BalloonIcon icon, int seconds) {
  if (!icon_ || !icon_->isVisible() || !QSystemTrayIcon::supportsMessages()) return;
  QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
  switch (icon) {
    case BalloonIcon::Info: kind = QSystemTrayIcon::Information; break;
    case BalloonIcon::Warning: kind = QSystemTrayIcon::Warning; break;
    case BalloonIcon::Error: kind = QSystemTrayIcon::Critical; break;
    case BalloonIcon::None: break;
  }
  // Seconds become the milliseconds showMessage takes: 5 gives 5000.
  icon_->showMessage(q(title), q(text), kind, seconds * 1000);
}

void QtTray::setHint(const std::string& hint) {
  if (icon_) icon_->setToolTip(q(hint));
}

void QtTray::setEnabled(bool enabled) {
  // Disabling hides the icon, which also makes minimizeToTray minimise instead of hiding.
  if (icon_) icon_->setVisible(enabled);
}

void QtTray::minimizeToTray() {
  if (!window_) return;
  // The window is hidden only while a visible icon can bring it back.
  if (icon_ && icon_->isVisible()) window_->hide();
  else window_->showMinimized();
}

void QtTray::restoreFromTray() {
  if (!window_) return;
  // showNormal undoes both a hide and a minimise, so either path back from minimizeToTray ends
  // here.
  window_->showNormal();
  window_->raise();
  window_->activateWindow();
}

}  // namespace zq
