#pragma once
// A row of controls at designed places (a check box, a caption, an edit box, a
// unit caption) whose captions change with the language. Toolkit-free: the
// window measures, this places.
#include <vector>

namespace zq {

struct RowSlot {
  int x = 0;
  int width = 0;
  int needed = 0;  // what the caption needs; 0 for a control without one (an edit box)
};

// The row as designed while every caption fits its place. Otherwise it is laid
// out from its right end (which stays): each control keeps its designed gap to
// the next one and its designed width, widened to what its caption needs; the
// first control keeps its left edge and gets what is left.
std::vector<RowSlot> fitRow(const std::vector<RowSlot>& designed);

}  // namespace zq
