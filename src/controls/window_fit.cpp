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

std::vector<RowSlot> fittedRow(std::vector<RowSlot> slots, int right) {
  if (slots.empty()) return slots;
  std::vector<int> gaps;
  for (std::size_t i = 1; i < slots.size(); ++i)
    gaps.push_back(std::max(0, slots[i].x - (slots[i - 1].x + slots[i - 1].width)));
  std::vector<int> widths;
  int end = slots[0].x;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    widths.push_back(std::max(slots[i].width, slots[i].needed));
    end += widths.back() + (i > 0 ? gaps[i - 1] : 0);
  }
  // The first controls give first: the boxes further right keep their places where they can.
  for (std::size_t i = 0; i < slots.size() && end > right; ++i) {
    const int give = std::min(end - right, std::max(0, widths[i] - slots[i].needed));
    widths[i] -= give;
    end -= give;
  }
  int x = slots[0].x;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i > 0) x += gaps[i - 1];
    slots[i].x = x;
    slots[i].width = widths[i];
    x += widths[i];
  }
  return slots;
}

}  // namespace zq
