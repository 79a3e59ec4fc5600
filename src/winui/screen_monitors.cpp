/*
 * Reads the monitor layout from Windows: each monitor's bounds, work area, primary flag and DPI.
 * The DPI comes from GetDpiForMonitor when shcore.dll supplies it, and from the system DPI
 * otherwise. displayMonitors falls back to one primary screen built from system metrics, so
 * callers get a list. placeOf and monitorAt feed that list to monitorFor.
 */
#include "winui/screen_monitors.h"

#include <shellscalingapi.h>

#include <string>

#include "platform/diag_log.h"
#include "platform/win32/system_library.h"

namespace zq::winui {

namespace {

// The shell's scaling API is not one of the DLLs Windows protects, and is
// missing before Windows 8.1: loaded from the system folder at run time.
struct ShellScalingFunctions {
  HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*) = nullptr;
  bool complete = false;

  bool resolveFrom(const win32::SystemLibrary& library) { return library.resolve("GetDpiForMonitor", getDpiForMonitor); }
};

const ShellScalingFunctions& shellScaling() {
  return win32::systemFunctions<ShellScalingFunctions>(L"shcore.dll");
}

int dpiOf(HMONITOR monitor) {
  UINT dpiX = 0, dpiY = 0;
  // The system DPI is used when the function was not resolved, the call fails, or it reports 0.
  if (shellScaling().complete && SUCCEEDED(shellScaling().getDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) &&
      dpiY > 0)
    return static_cast<int>(dpiY);
  return systemDpi();
}

std::optional<Monitor> monitorOf(HMONITOR handle) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!handle || !GetMonitorInfoW(handle, &info)) return std::nullopt;
  return Monitor{.bounds = toScreenRect(info.rcMonitor),
                 .workArea = toScreenRect(info.rcWork),
                 .primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
                 .dpi = dpiOf(handle)};
}

BOOL CALLBACK collectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  // An unreadable monitor is skipped; returning TRUE keeps the enumeration going over the rest.
  if (auto monitor = monitorOf(handle)) reinterpret_cast<std::vector<Monitor>*>(list)->push_back(*monitor);
  return TRUE;
}

}  // namespace

int systemDpi() {
  HDC screen = GetDC(nullptr);
  const int d = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // Gives 96 when there is no screen DC or it reports no positive value.
  return d > 0 ? d : 96;
}

std::vector<Monitor> displayMonitors() {
  std::vector<Monitor> monitors;
  if (!EnumDisplayMonitors(nullptr, nullptr, &collectMonitor, reinterpret_cast<LPARAM>(&monitors)) ||
      monitors.empty()) {
    logWarn("monitors: none listed (EnumDisplayMonitors, error " + std::to_string(GetLastError()) +
            "); the primary screen's size and work area instead");
    // `work` serves twice: first as the full screen at the origin, copied into bounds, then as the
    // work area.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const ScreenRect bounds = toScreenRect(work);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    monitors.assign(1, Monitor{.bounds = bounds, .workArea = toScreenRect(work), .primary = true, .dpi = systemDpi()});
  }
  return monitors;
}

std::optional<ScreenRect> placeOf(HWND window) {
  if (!window) return std::nullopt;
  if (IsIconic(window)) {
    // If that monitor cannot be read, the minimised window's own frame is used.
    if (auto monitor = monitorOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST))) return monitor->bounds;
  }
  RECT frame;
  if (!GetWindowRect(window, &frame)) return std::nullopt;
  return toScreenRect(frame);
}

Monitor monitorAt(const std::optional<ScreenRect>& place) {
  const std::vector<Monitor> monitors = displayMonitors();
  // displayMonitors never returns an empty list, so monitorFor has at least one monitor to choose
  // from.
  return *monitorFor(monitors, place);
}

}  // namespace zq::winui
