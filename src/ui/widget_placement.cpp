/*
 * Bridges Qt geometry to the toolkit-free window fit: screens become Monitor entries for
 * monitorFor and centredInWorkArea, and a tab chain is threaded through focus proxies.
 */
#include "ui/widget_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <vector>

#include "controls/monitor_choice.h"

namespace zq {

// Right and bottom are exclusive: left 10, width 100 gives right 110.
ScreenRect screenRectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void centreOnParentScreen(QWidget* window) {
  std::vector<Monitor> monitors;
  for (QScreen* screen : QGuiApplication::screens())
    monitors.push_back({screenRectOf(screen->geometry()), screenRectOf(screen->availableGeometry()),
                        screen == QGuiApplication::primaryScreen(), 96});
  // The parent's top-level window, whose frame decides the screen.
  QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  const std::optional<ScreenRect> place =
      parent ? std::optional<ScreenRect>(screenRectOf(parent->frameGeometry())) : std::nullopt;
  const Monitor* monitor = monitorFor(monitors, place);
  // With no screen to choose, the window stays where it is.
  if (!monitor) return;
  const QSize size = window->frameGeometry().size();
  const ScreenRect r = centredInWorkArea(size.width(), size.height(), monitor->workArea);
  window->move(r.left, r.top);
}

void setTabChain(const std::vector<QWidget*>& chain) {
  QWidget* previous = nullptr;
  for (QWidget* w : chain) {
    // A compound view (a web view) takes its place through the widget that has the focus for it.
    while (w->focusProxy()) w = w->focusProxy();
    // The first widget only starts the chain; each later one is ordered after the one before.
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

}  // namespace zq
