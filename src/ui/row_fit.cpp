/*
 * Keeps a row as designed unless a caption overflows, then lays it out from right to left, keeping
 * each gap and widening controls to what they need; e.g. x/width/needed 0/100/80, 110/50/70,
 * 170/30/20 gives the middle x 90 width 70 and the first width 80.
 */
#include "ui/row_fit.h"

#include <algorithm>

namespace zq {

std::vector<RowSlot> fitRow(const std::vector<RowSlot>& designed) {
  const bool fits = std::all_of(designed.begin(), designed.end(), [](const RowSlot& s) { return s.needed <= s.width; });
  if (fits || designed.size() < 2) return designed;
  std::vector<RowSlot> row = designed;
  const std::size_t last = row.size() - 1;
  int right = designed[last].x + designed[last].width;
  for (std::size_t i = last; i >= 1; --i) {
    const int width = std::max(designed[i].width, designed[i].needed);
    right = std::min(right, designed[i].x + designed[i].width);
    row[i].x = right - width;
    row[i].width = width;
    const int gapBefore = designed[i].x - (designed[i - 1].x + designed[i - 1].width);
    right = row[i].x - gapBefore;
  }
  row[0].width = right - row[0].x;
  return row;
}

}  // namespace zq
