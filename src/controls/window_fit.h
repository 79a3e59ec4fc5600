#pragma once
// Fitting fixed-layout windows to the screen. The windows are laid out in
// pixels of a 96 dots-per-inch screen; they grow with the DPI, but never
// beyond what the work area (the screen less the taskbar) can show, and a
// window is never placed where its title bar cannot be reached.
#include <vector>

namespace zq {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const ScreenRect&) const = default;
};

struct LayoutFit {
  int dpi = 96;                 // the screen's dots per inch
  int designWidth = 0;          // the largest window's scaled part, in layout pixels
  int designHeight = 0;
  int fixedWidth = 0;           // the parts that do not scale (frame, title bar, menu), in screen pixels
  int fixedHeight = 0;
  ScreenRect workArea;
};

// Screen pixels per layout pixel: dpi / 96, or less where the window would not
// fit the work area. A broken input (no DPI, an empty design or work area)
// gives the DPI's factor or 1.
double layoutScale(const LayoutFit& fit);

// A window of `width` x `height` centred on the work area, then moved so that
// as much of it as possible lies inside: its top-left corner (title bar and
// system menu) always does.
ScreenRect centredInWorkArea(int width, int height, const ScreenRect& workArea);

// The same window moved to (left, top) and then into the work area.
ScreenRect keptInWorkArea(int left, int top, int width, int height, const ScreenRect& workArea);

// One control of a row of controls side by side (a check box, its interval's
// label, box and unit), in layout pixels: where the design puts it and what
// its caption in the current language needs (a box without a caption needs
// its designed width).
struct RowSlot {
  int x = 0;
  int width = 0;
  int needed = 0;
  bool operator==(const RowSlot&) const = default;
};

// The row with every control as wide as its caption needs and never narrower
// than designed, the ones after it moved right (the designed gaps kept); where
// that passes `right`, the room a control has beyond its need is taken back,
// from the first control to the last. A row whose captions fit its design
// comes back unchanged; one that cannot fit at all passes `right`.
std::vector<RowSlot> fittedRow(std::vector<RowSlot> slots, int right);

}  // namespace zq
