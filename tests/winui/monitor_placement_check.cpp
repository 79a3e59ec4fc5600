// Windows placed on the monitor they are on: a window centred on its owner,
// and one put beside it past the screen's edge, lie inside the work area of the
// monitor MonitorFromWindow reports; a window hidden where no monitor is shows
// again on the primary one. Wine has one monitor: the choice among several is
// checked with made-up layouts in tests/controls.
#include <windows.h>

#include <string>

#include "check.h"
#include "winui/native_window.h"
#include "winui/screen_monitors.h"

using namespace zq;

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

class PlacedWindow : public winui::NativeWindow {
 public:
  PlacedWindow(const RECT& frame, HWND owner) { createWindow(L"ZqPlacementCheck", kStyle, 0, frame, owner); }
};

RECT frameOf(HWND window) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(window, &r);
  return r;
}

RECT workAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

RECT workAreaOfWindow(HWND window) { return workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

bool inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom &&
         r.right > r.left && r.bottom > r.top;
}

std::string text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

CHECK_GROUP("monitors: the list Windows gives, one of them primary") {
  const std::vector<Monitor> monitors = winui::displayMonitors();
  CHECK(!monitors.empty());
  int primaries = 0;
  for (const Monitor& m : monitors) {
    primaries += m.primary;
    CHECK(m.workArea.width() > 0 && m.workArea.height() > 0);
    CHECK(m.workArea.left >= m.bounds.left && m.workArea.top >= m.bounds.top && m.workArea.right <= m.bounds.right &&
          m.workArea.bottom <= m.bounds.bottom);
    // The program is not aware of each monitor's own DPI: Windows gives it the system's for all.
    CHECK_NOTE(m.dpi == winui::systemDpi(), std::to_string(m.dpi));
  }
  CHECK(primaries == 1);
  const Monitor& primary = *monitorFor(monitors, std::nullopt);
  CHECK(primary.primary);
  CHECK((primary.bounds == ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
}

CHECK_GROUP("monitors: windows placed inside the work area of the monitor they are on") {
  PlacedWindow owner(winui::NativeWindow::centredFrame(400, 300, kStyle, 0, false), nullptr);
  CHECK_NOTE(inside(frameOf(owner.hwnd()), workAreaOfWindow(owner.hwnd())), text(frameOf(owner.hwnd())));

  PlacedWindow dialog(winui::NativeWindow::centredFrame(200, 150, kStyle, 0, false, owner.hwnd()), owner.hwnd());
  CHECK_NOTE(inside(frameOf(dialog.hwnd()), workAreaOfWindow(dialog.hwnd())), text(frameOf(dialog.hwnd())));

  // Beside its owner and past the right edge of the owner's monitor: pulled back into its work area.
  const RECT work = workAreaOfWindow(owner.hwnd());
  const RECT beside{work.right - 50, work.top + 10, work.right + 150, work.top + 160};
  const RECT kept = winui::NativeWindow::keptOnScreen(beside, owner.hwnd());
  CHECK_NOTE(inside(kept, work) && kept.right == work.right && kept.top == beside.top, text(kept));

  // A minimised owner, its frame parked far off the screens: it still counts as on its monitor, and
  // the dialog opens there.
  ShowWindow(owner.hwnd(), SW_SHOWMINNOACTIVE);
  const std::optional<ScreenRect> place = winui::placeOf(owner.hwnd());
  const RECT placeRect = place ? RECT{place->left, place->top, place->right, place->bottom} : RECT{};
  CHECK_NOTE(place && MonitorFromRect(&placeRect, MONITOR_DEFAULTTONULL) ==
                          MonitorFromWindow(owner.hwnd(), MONITOR_DEFAULTTONEAREST),
             text(placeRect) + ", owner at " + text(frameOf(owner.hwnd())));
  const RECT centred = winui::NativeWindow::centredFrame(200, 150, kStyle, 0, false, owner.hwnd());
  CHECK_NOTE(inside(centred, workAreaOfWindow(owner.hwnd())), text(centred) + ", owner at " + text(frameOf(owner.hwnd())));
}

CHECK_GROUP("monitors: a window hidden where no monitor is shows again on the primary one") {
  PlacedWindow window(winui::NativeWindow::centredFrame(300, 200, kStyle, 0, false), nullptr);
  const RECT primaryWork = workAreaOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));

  // Left where a second screen was, then shown from the tray.
  SetWindowPos(window.hwnd(), nullptr, 30000, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CHECK(MonitorFromWindow(window.hwnd(), MONITOR_DEFAULTTONULL) == nullptr);
  ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
  CHECK_NOTE(inside(frameOf(window.hwnd()), primaryWork), text(frameOf(window.hwnd())));

  // Hidden and shown again on a monitor: it stays where it was.
  ShowWindow(window.hwnd(), SW_HIDE);
  SetWindowPos(window.hwnd(), nullptr, primaryWork.left + 7, primaryWork.top + 9, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window.hwnd(), SW_SHOWNOACTIVATE);
  const RECT again = frameOf(window.hwnd());
  CHECK_NOTE(again.left == primaryWork.left + 7 && again.top == primaryWork.top + 9, text(again));
}
