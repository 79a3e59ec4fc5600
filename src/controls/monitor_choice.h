#pragma once
// Which monitor a window belongs to, chosen from the monitors the system
// lists. A window is scaled for that monitor's DPI and placed in its work
// area; a window remembered on a monitor that has since gone (a laptop taken
// off its second screen) comes back on the primary one.
#include <optional>
#include <span>

#include "controls/window_fit.h"

namespace zq {

struct Monitor {
  ScreenRect bounds;    // the whole screen, in virtual-screen coordinates
  ScreenRect workArea;  // the screen less the taskbar and docked bars
  bool primary = false;
  int dpi = 96;
};

// The monitor for a window known by `place` (its own remembered frame, or its
// owner's): the one the rectangle overlaps most, ties going to the primary and
// then to the earlier listed. A rectangle on no monitor (its monitor is gone)
// and no rectangle at all (the first window) give the primary monitor, or the
// first listed when none says it is primary. Null only for an empty list.
const Monitor* monitorFor(std::span<const Monitor> monitors, const std::optional<ScreenRect>& place);

// Where a window last at `frame` shows again: where it was while any of it
// lies on a monitor; centred on the primary monitor's work area when it lies
// on none. An empty list leaves the frame as it is.
ScreenRect reshownFrame(std::span<const Monitor> monitors, const ScreenRect& frame);

}  // namespace zq
