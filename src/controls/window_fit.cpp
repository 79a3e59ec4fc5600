#include "controls/window_fit.h"

#include <algorithm>

namespace zq {

double layoutScale(const LayoutFit& fit) {
  const double dpiScale = fit.dpi > 0 ? fit.dpi / 96.0 : 1.0;
  if (fit.designWidth <= 0 || fit.designHeight <= 0 || fit.workArea.width() <= 0 || fit.workArea.height() <= 0)
    return dpiScale;
  const double roomX = static_cast<double>(fit.workArea.width() - fit.fixedWidth) / fit.designWidth;
  const double roomY = static_cast<double>(fit.workArea.height() - fit.fixedHeight) / fit.designHeight;
  const double room = std::min(roomX, roomY);
  // A work area too small for even a tiny layout: the DPI's factor, and the
  // placement keeps the title bar reachable.
  if (room <= 0.25) return dpiScale;
  return std::min(dpiScale, room);
}

ScreenRect keptInWorkArea(int left, int top, int width, int height, const ScreenRect& workArea) {
  // Right and bottom edges first, so that the left and top ones win where the
  // window is larger than the work area.
  left = std::min(left, workArea.right - width);
  top = std::min(top, workArea.bottom - height);
  left = std::max(left, workArea.left);
  top = std::max(top, workArea.top);
  return ScreenRect{left, top, left + width, top + height};
}

ScreenRect centredInWorkArea(int width, int height, const ScreenRect& workArea) {
  return keptInWorkArea(workArea.left + (workArea.width() - width) / 2, workArea.top + (workArea.height() - height) / 2,
                        width, height, workArea);
}

}  // namespace zq
