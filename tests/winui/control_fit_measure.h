#pragma once
// What a window shows cut: every visible control's caption measured with the
// control's own font (WM_GETFONT) against the room the control gives it (check
// box and radio indicators, button edges, group box title margins, list view
// column headers), controls reaching past their window's client area, and a
// window frame outside the work area of its monitor.
#include <windows.h>

#include <string>
#include <vector>

namespace zq::wincheck {

struct FitProblem {
  std::string control;  // class and id, or "frame" for the window itself
  std::string text;     // the caption that does not fit ("" for a frame)
  std::string what;     // "width", "height", "inside the client area", "inside the work area"
  int needed = 0;       // pixels
  int given = 0;
};

// Every problem of `window`'s visible child controls (their descendants too).
std::vector<FitProblem> controlFitProblems(HWND window);

// The window's frame (GetWindowRect) against the work area of its monitor:
// one problem per edge that lies outside (`needed` the frame's size, `given`
// the work area's).
std::vector<FitProblem> frameFitProblems(HWND window);

// One line of the report: window, language, DPI, screen, control, text, needed and given.
std::string describe(const FitProblem& p, const std::string& window, const std::string& language,
                     const std::string& screen);

}  // namespace zq::wincheck
