#include "catalogue/line_paint.h"

#include "core/convert.h"

namespace zq {

Rgb delayBandColor(int v) {
  if (v <= 200) return rgb(170, 255, 155);
  if (v <= 250) return rgb(200, 255, 150);
  if (v <= 300) return rgb(225, 255, 140);
  return rgb(240, 255, 140);
}

CellPaint lineRowPaint(const LineRecord& record, bool focusedRow) {
  CellPaint p;
  if (focusedRow) {
    p.background = kFocusedRowFill;
    p.bold = true;
    p.textColor = kFocusedRowText;
  }
  if (record.delay == "NA") return p;
  // A failed echo leaves a text ("禁ping", "Unknown", ...): grey, never a good band.
  if (!isInteger(record.delay)) {
    p.background = kFailedDelayFill;
    return p;
  }
  p.background = delayBandColor(strToInt(record.delay));
  return p;
}

}  // namespace zq
