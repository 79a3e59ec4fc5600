#pragma once
// Whether the captions of a window fit their controls and the window fits its
// work area. Each front-end measures with its own font and its own indicators
// and margins; this decides and words what does not fit, the same way for both.
#include <string>
#include <vector>

#include "controls/window_fit.h"

namespace zq {

struct CaptionWidth {
  std::string control;  // the control's name
  std::string text;     // its caption as shown
  int needed = 0;       // pixels the caption needs, indicator and margins included
  int given = 0;        // pixels the control gives it
};

// One line per caption wider than its control, in the order given:
// `window, language: control "text" needs N px, has M px`.
std::vector<std::string> captionProblems(const std::string& window, const std::string& language,
                                         const std::vector<CaptionWidth>& widths);

// One line when the window (frame included) does not lie inside the work area;
// none when it does.
std::vector<std::string> windowPlacementProblems(const std::string& window, const std::string& language,
                                                 const ScreenRect& frame, const ScreenRect& workArea);

}  // namespace zq
