/*
 * Turns a front-end's measurements into readable problem lines. One line is produced per caption
 * wider than its control, and one when a window frame reaches outside its work area. Each function
 * returns an empty list when everything fits.
 */
#include "controls/caption_fit.h"

namespace zq {

namespace {

std::string rectText(const ScreenRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.left) + "," +
         std::to_string(r.top);
}

}  // namespace

std::vector<std::string> captionProblems(const std::string& window, const std::string& language,
                                         const std::vector<CaptionWidth>& widths) {
  std::vector<std::string> problems;
  for (const CaptionWidth& w : widths) {
    // Equal widths fit: a caption needing 80 px in an 80 px control gives no line, while 81 px
    // gives one.
    if (w.needed <= w.given) continue;
    problems.push_back(window + ", " + language + ": " + w.control + " \"" + w.text + "\" needs " +
                       std::to_string(w.needed) + " px, has " + std::to_string(w.given) + " px");
  }
  return problems;
}

std::vector<std::string> windowPlacementProblems(const std::string& window, const std::string& language,
                                                 const ScreenRect& frame, const ScreenRect& workArea) {
  // The edges are inclusive: a frame whose right or bottom edge equals the work area's still
  // counts as inside.
  const bool inside = frame.left >= workArea.left && frame.top >= workArea.top && frame.right <= workArea.right &&
                      frame.bottom <= workArea.bottom;
  if (inside) return {};
  return {window + ", " + language + ": the window (" + rectText(frame) + ") is outside the work area (" +
          rectText(workArea) + ")"};
}

}  // namespace zq
