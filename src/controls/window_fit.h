#pragma once
// Fitting fixed-layout windows to the screen. The windows are laid out in
// pixels of a 96 dots-per-inch screen; they grow with the DPI, but never
// beyond what the work area (the screen less the taskbar) can show, and a
// window is never placed where its title bar cannot be reached.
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

}  // namespace zq
