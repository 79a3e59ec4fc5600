/*
 * Checks which monitor monitorFor picks for a window rectangle. It picks the monitor with the
 * larger overlap, and the primary on a tie, on no overlap or with no window yet. If no monitor is
 * marked primary it picks the first listed, and for an empty list it returns null. It also checks
 * that reshownFrame leaves a frame alone while its monitor exists. Otherwise it centres the frame
 * in the primary's work area, or puts the top-left corner there when the frame is larger.
 */
#include "controls/monitor_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace zq {
namespace {

// A laptop's own screen (primary, 1920 x 1080 less a 40-pixel taskbar, 96 DPI)
// and a second screen at 144 DPI, in the arrangements Windows offers. The
// primary one is listed second: Windows does not list it first.
const Monitor kLaptop{.bounds = {0, 0, 1920, 1080}, .workArea = {0, 0, 1920, 1040}, .primary = true, .dpi = 96};
// These monitors sit right of the laptop, above it with negative y, and left of it with negative
// x.
const Monitor kRight{.bounds = {1920, 0, 3200, 720}, .workArea = {1920, 0, 3200, 680}, .dpi = 144};
const Monitor kAbove{.bounds = {0, -1440, 2560, 0}, .workArea = {0, -1440, 2560, -40}, .dpi = 144};
const Monitor kLeft{.bounds = {-1280, 200, 0, 1224}, .workArea = {-1280, 200, 0, 1184}, .dpi = 120};

// Turns a position and size into the edge form, so at(2000, 100, 800, 500) spans 2000 to 2800 and
// 100 to 600.
ScreenRect at(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

TEST(MonitorChoice, TheMonitorAWindowMostlyLiesOnAndThePrimaryOneOtherwise) {
  struct Case {
    const char* what;
    std::vector<Monitor> monitors;
    std::optional<ScreenRect> place;
    int chosen;  // index into monitors
  };
  // Half and half: 1520 to 2320 lies 400 pixels on each screen, so the tie goes to the primary.
  // The between-screens window has x from -900 to -300 and y from 0 to 150, so it misses the
  // laptop and ends above the left screen's top at 200.
  const Case cases[] = {
      {"no window yet: the primary one, wherever it is listed", {kRight, kLaptop}, std::nullopt, 1},
      {"an owner on the second screen", {kRight, kLaptop}, at(2000, 100, 800, 500), 0},
      {"straddling, most of it on the second screen", {kRight, kLaptop}, at(1700, 100, 800, 500), 0},
      {"straddling, most of it on the primary", {kRight, kLaptop}, at(1500, 100, 800, 500), 1},
      {"straddling half and half: the primary", {kRight, kLaptop}, at(1520, 100, 800, 500), 1},
      {"on the screen above (negative coordinates)", {kLaptop, kAbove}, at(300, -900, 800, 500), 1},
      {"mostly on the screen above, its foot on the primary", {kLaptop, kAbove}, at(300, -300, 800, 500), 1},
      {"on the screen to the left", {kLaptop, kLeft}, at(-1000, 300, 800, 500), 1},
      {"remembered on a second screen that is gone", {kLaptop}, at(2000, 100, 800, 500), 0},
      {"remembered left of the primary, that screen gone", {kRight, kLaptop}, at(-1000, 300, 800, 500), 1},
      {"touching a screen's edge is not lying on it", {kRight, kLaptop}, at(3200, 100, 800, 500), 1},
      {"between two screens, on neither", {kLaptop, kLeft}, at(-900, 0, 600, 150), 0},
      {"no monitor says it is primary: the first listed", {kRight, {kLeft.bounds, kLeft.workArea, false, 120}},
       at(5000, 0, 10, 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Monitor* chosen = monitorFor(c.monitors, c.place);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen - c.monitors.data(), c.chosen);
  }
  EXPECT_EQ(monitorFor({}, at(0, 0, 10, 10)), nullptr);
  EXPECT_EQ(monitorFor({}, std::nullopt), nullptr);
}

TEST(MonitorChoice, AWindowShownAgainComesBackOnThePrimaryOnlyWhenItsMonitorIsGone) {
  struct Case {
    const char* what;
    std::vector<Monitor> monitors;
    ScreenRect frame;
    ScreenRect shown;
  };
  // Centring on a 1920 x 1040 work area gives (1920 - 800) / 2 = 560 and (1040 - 500) / 2 = 270.
  // On the right screen it gives 1920 + (1280 - 800) / 2 = 2160 and (680 - 500) / 2 = 90.
  const Case cases[] = {
      {"on the second screen: where it was", {kRight, kLaptop}, at(2000, 100, 800, 500), at(2000, 100, 800, 500)},
      {"partly off the screen it is on: where it was", {kLaptop}, at(1800, 900, 800, 500), at(1800, 900, 800, 500)},
      {"its screen gone: centred on the primary's work area", {kLaptop}, at(2000, 100, 800, 500),
       at(560, 270, 800, 500)},
      {"gone, the primary not at the origin of the list", {kLeft, {kRight.bounds, kRight.workArea, true, 144}},
       at(-3000, 0, 800, 500), at(2160, 90, 800, 500)},
      {"gone, larger than the primary's work area: its title bar at the top-left", {kLaptop},
       at(-5000, -5000, 2400, 1200), at(0, 0, 2400, 1200)},
      {"no monitor listed: left alone", {}, at(-5000, 0, 800, 500), at(-5000, 0, 800, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reshownFrame(c.monitors, c.frame), c.shown);
  }
}

}  // namespace
}  // namespace zq
