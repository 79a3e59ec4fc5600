#pragma once
// How a cell of the line list is painted (`lineRowPaint`), as data for the view:
// the focused row gets a light-blue fill and bold blue text; a measured delay
// paints its band colour over that; "NA" keeps the fill (or the normal
// background); a failure text paints grey.
#include <optional>

#include "controls/controls.h"
#include "catalogue/line_record.h"

namespace zq {

constexpr Rgb kFocusedRowFill = rgb(100, 200, 255);
constexpr Rgb kFocusedRowText = rgb(0, 0, 255);
constexpr Rgb kFailedDelayFill = rgb(164, 162, 165);
// The painted rectangle is the cell widened by this much on each side.
constexpr int kCellPaintMargin = 4;

struct CellPaint {
  std::optional<Rgb> background;  // none: the view's normal background
  bool bold = false;
  std::optional<Rgb> textColor;   // none: the view's normal text colour
};

// Background of a measured delay (0-200, 201-250, 251-300, above 300).
Rgb delayBandColor(int delayMs);

CellPaint lineRowPaint(const LineRecord& record, bool focusedRow);

}  // namespace zq
