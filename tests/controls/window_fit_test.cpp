#include "controls/window_fit.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// The main window: client 791 x 625 layout pixels (with the status bar), and
// about 16 x 59 screen pixels of frame, title bar and menu at 96 DPI.
LayoutFit mainWindowOn(int dpi, int workWidth, int workHeight) {
  const int fixedHeight = 59 * dpi / 96;
  return LayoutFit{.dpi = dpi,
                   .designWidth = 791,
                   .designHeight = 625,
                   .fixedWidth = 16 * dpi / 96,
                   .fixedHeight = fixedHeight,
                   .workArea = {0, 0, workWidth, workHeight}};
}

TEST(LayoutScale, TheDpiUnlessTheWindowWouldNotFitTheWorkArea) {
  struct Case {
    const char* screen;
    int dpi, workWidth, workHeight;
    double scale;  // expected, or the largest that fits
    bool limited;  // by the work area rather than the DPI
  };
  const Case cases[] = {
      {.screen = "100% on 1920x1040", .dpi = 96, .workWidth = 1920, .workHeight = 1040, .scale = 1.0, .limited = false},
      {.screen = "125% on 1920x1040", .dpi = 120, .workWidth = 1920, .workHeight = 1040, .scale = 1.25, .limited = false},
      // 1920 x 1080 less a taskbar of 60 pixels, as at 150 %.
      {.screen = "150% on 1920x1020", .dpi = 144, .workWidth = 1920, .workHeight = 1020, .scale = 0, .limited = true},
      {.screen = "125% on 1366x728", .dpi = 120, .workWidth = 1366, .workHeight = 728, .scale = 0, .limited = true},
      {.screen = "150% on 1366x728", .dpi = 144, .workWidth = 1366, .workHeight = 728, .scale = 0, .limited = true},
      {.screen = "100% on 1280x680", .dpi = 96, .workWidth = 1280, .workHeight = 680, .scale = 0, .limited = true},
      {.screen = "100% on 1280x760", .dpi = 96, .workWidth = 1280, .workHeight = 760, .scale = 1.0, .limited = false},
      {.screen = "120 DPI on 1280x680", .dpi = 120, .workWidth = 1280, .workHeight = 680, .scale = 0, .limited = true},
      {.screen = "100% on 1024x600", .dpi = 96, .workWidth = 1024, .workHeight = 600, .scale = 0, .limited = true},
      // Narrower than the window with its frame: the width decides.
      {.screen = "100% on portrait 800x1240", .dpi = 96, .workWidth = 800, .workHeight = 1240, .scale = 0, .limited = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const LayoutFit fit = mainWindowOn(c.dpi, c.workWidth, c.workHeight);
    const double scale = layoutScale(fit);
    EXPECT_LE(scale, c.dpi / 96.0);
    // The scaled window with its frame fits the work area.
    EXPECT_LE(fit.designWidth * scale + fit.fixedWidth, c.workWidth + 0.5);
    EXPECT_LE(fit.designHeight * scale + fit.fixedHeight, c.workHeight + 0.5);
    if (c.limited) {
      EXPECT_LT(scale, c.dpi / 96.0);
      // As large as fits: one pixel more would not, in width or in height.
      const double more = scale + 0.002;
      EXPECT_TRUE(fit.designWidth * more + fit.fixedWidth > c.workWidth ||
                  fit.designHeight * more + fit.fixedHeight > c.workHeight);
    } else {
      EXPECT_DOUBLE_EQ(scale, c.scale);
    }
  }
}

TEST(LayoutScale, BrokenInputGivesTheDpiFactor) {
  EXPECT_DOUBLE_EQ(layoutScale(LayoutFit{.dpi = 0}), 1.0);
  EXPECT_DOUBLE_EQ(layoutScale(LayoutFit{.dpi = 144, .designWidth = 791, .designHeight = 625}), 1.5);  // no work area
  // A work area smaller than the frame: the DPI's factor; the placement keeps the title bar on the screen.
  EXPECT_DOUBLE_EQ(layoutScale(mainWindowOn(120, 200, 100)), 1.25);
}

TEST(WindowPlacement, CentredAndNeverOutsideTheWorkArea) {
  struct Case {
    const char* what;
    ScreenRect work;
    int width, height;
    ScreenRect placed;
  };
  const Case cases[] = {
      {.what = "fits: centred",
       .work = {0, 0, 1366, 728},
       .width = 800,
       .height = 600,
       .placed = {283, 64, 1083, 664}},
      {.what = "work area below a top taskbar",
       .work = {0, 40, 1280, 720},
       .width = 1000,
       .height = 600,
       .placed = {140, 80, 1140, 680}},
      {.what = "taller than the work area: the title bar stays at its top",
       .work = {0, 0, 1366, 728},
       .width = 1200,
       .height = 1009,
       .placed = {83, 0, 1283, 1009}},
      {.what = "wider and taller: the top-left corner is the work area's",
       .work = {100, 0, 1124, 600},
       .width = 1400,
       .height = 900,
       .placed = {100, 0, 1500, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(centredInWorkArea(c.width, c.height, c.work), c.placed);
  }
}

TEST(WindowPlacement, AWindowPlacedBesideAnotherIsPulledBackIntoTheWorkArea) {
  const ScreenRect work{0, 0, 1280, 680};
  // The ping test window 300 pixels right of a main window at the right edge.
  EXPECT_EQ(keptInWorkArea(1100, 20, 270, 240, work), (ScreenRect{1010, 20, 1280, 260}));
  // Above and left of the screen.
  EXPECT_EQ(keptInWorkArea(-50, -30, 270, 240, work), (ScreenRect{0, 0, 270, 240}));
  // Inside already: unchanged.
  EXPECT_EQ(keptInWorkArea(10, 10, 270, 240, work), (ScreenRect{10, 10, 280, 250}));
}

// The option row "[x] Enable Auto Change IP | Interval: | [180] | seconds" as designed
// (x, width) inside a group whose controls end at 298, with what each caption needs.
std::vector<RowSlot> intervalRow(int check, int label, int seconds) {
  return {{4, 152, check}, {156, 60, label}, {216, 34, 34}, {252, 46, seconds}};
}

TEST(FittedRow, CaptionsWidenTheirControlsWithinTheRow) {
  // Every caption fits its design: the row stays as designed.
  EXPECT_EQ(fittedRow(intervalRow(79, 50, 14), 298), intervalRow(79, 50, 14));
  // A Chinese label wider than designed: it widens, the box and unit move right,
  // and the check box, which has room to spare, gives back what passes the edge.
  EXPECT_EQ(fittedRow(intervalRow(79, 72, 14), 298),
            (std::vector<RowSlot>{{4, 140, 79}, {144, 72, 72}, {216, 34, 34}, {252, 46, 14}}));
  // English: the unit needs more; the check box has room to give.
  EXPECT_EQ(fittedRow(intervalRow(130, 45, 50), 298),
            (std::vector<RowSlot>{{4, 148, 130}, {152, 60, 45}, {212, 34, 34}, {248, 50, 50}}));
  // No room anywhere: the row passes the edge; each control keeps what it needs and the gaps stay.
  const std::vector<RowSlot> tooWide = fittedRow(intervalRow(170, 80, 50), 298);
  EXPECT_EQ(tooWide.back().x + tooWide.back().width, 4 + 170 + 80 + 34 + 2 + 50);
  EXPECT_TRUE(fittedRow({}, 298).empty());
}

}  // namespace
}  // namespace zq
