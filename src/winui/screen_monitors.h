#pragma once
// The monitors Windows lists (bounds, work area, primary flag, DPI), and where
// a window is, for the choice of controls/monitor_choice.h. The choice itself
// is made there; this file only reads the system.
#include <windows.h>

#include <optional>
#include <vector>

#include "controls/monitor_choice.h"

namespace zq::winui {

inline ScreenRect toScreenRect(const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; }

// The DPI every monitor has for this program (system DPI awareness).
int systemDpi();

// Every monitor (EnumDisplayMonitors, GetMonitorInfoW), each with its own DPI
// (GetDpiForMonitor from shcore.dll, Windows 8.1 and later; the system DPI
// before). Never empty: where the list cannot be read, the primary screen as
// GetSystemMetrics and SPI_GETWORKAREA give it (logged).
std::vector<Monitor> displayMonitors();

// Where `window` is, for the choice of its monitor: its frame, or for a
// minimised window (parked off the screens) the bounds of the monitor Windows
// reports it on, which is where its restored frame lies. Nothing for no window.
std::optional<ScreenRect> placeOf(HWND window);

// The monitor for a window at `place` (monitorFor over displayMonitors()).
Monitor monitorAt(const std::optional<ScreenRect>& place);

}  // namespace zq::winui
