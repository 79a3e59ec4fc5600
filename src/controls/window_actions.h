#pragma once
// What a window's own events do (not a control's): its creation, its first
// show, closing, Enter while the window itself has the focus. Filled by the
// window's wiring in src/app; a view calls them at its event boundary without
// knowing the handler behind them. A window leaves the ones it lacks empty.
#include <functional>

namespace zq {

struct WindowActions {
  std::function<void()> create;      // made, before it shows
  std::function<void()> show;        // shown the first time
  std::function<bool()> closeQuery;  // asked before closing: may it close now?
  std::function<void()> close;       // closing, after the close query agreed
  std::function<void()> enter;       // Enter typed while the window itself has the focus
  std::function<void()> sessionEnd;  // the user's session ends (log off, shut down)
  std::function<void()> trayLeftClick;
};

}  // namespace zq
