#pragma once
// The main window's group of option rows and the news page below it, in
// pixels of a 96 DPI screen, shared by both front-ends. The rows are evenly
// spaced; a row's controls sit side by side by its kind. With the five rows
// designed and no caption wrapping it is the window's designed layout; each
// further row grows the group by one row pitch, each extra line of a wrapped
// caption by one line, and the news page gives up as much.
#include <functional>
#include <vector>

#include "controls/advanced_settings_layout.h"

namespace zq {

enum class OptionRowKind {
  check,              // a check box alone, the group's full width; its caption may wrap
  checkWithBox,       // a check box and a drop-down box beside it
  checkWithInterval,  // a check box, an interval label, a seconds box and the seconds' label
};

// A row's kind and the designed widths of its controls (the last control of
// an interval row takes the rest of the row).
struct OptionRowShape {
  OptionRowKind kind = OptionRowKind::check;
  int checkWidth = 0;  // a check box beside other controls
  int labelWidth = 0;  // the interval label
  int boxWidth = 0;    // the drop-down box or the seconds box
};

class MainOptionLayout {
 public:
  static constexpr int kDesignedRows = 5;
  static constexpr int kRowPitch = 22;
  static constexpr int kLineHeight = 16;  // one more line of a wrapped caption
  // A drop-down box's height with its list open (the native box's window).
  static constexpr int kBoxWithListHeight = 200;

  // `extraLines[i]`: the lines row `i`'s caption needs beyond its first, as
  // measured by the front-end; only a check box alone wraps. Missing entries are 0.
  explicit MainOptionLayout(std::vector<OptionRowShape> rows, std::vector<int> extraLines = {});
  // The layout with each check box alone as many lines tall as its caption
  // needs at its designed width: `linesAt(row, width)`, measured by the
  // front-end with its own font (1 for a caption that fits).
  static MainOptionLayout wrappedToCaptions(std::vector<OptionRowShape> rows,
                                            const std::function<int(int row, int width)>& linesAt);

  int rows() const { return static_cast<int>(rows_.size()); }
  OptionRowKind kind(int row) const { return rows_[row].kind; }
  // The lines row `row`'s caption takes beyond its first.
  int extraLines(int row) const;

  // In the window.
  LayoutRect group() const { return {488, 142, 300, 124 + growth()}; }
  LayoutRect newsPage() const { return {488, 272 + growth(), 300, 293 - growth()}; }

  // In the group: the controls of `row` from left to right (a check box, then
  // the box, or the label, seconds box and seconds' label), as designed.
  std::vector<LayoutRect> controls(int row) const;
  // The same with each caption as wide as it needs (`needed`, in the same
  // order; a box keeps its width), taken from its left neighbours' spare room
  // where the row would pass the group's inner edge (fittedRow).
  std::vector<LayoutRect> fittedControls(int row, const std::vector<int>& needed) const;
  // Whether the control at `index` of a row shows a caption that sets its
  // width (a check box alone keeps its width and wraps).
  static bool captioned(OptionRowKind kind, int index);

 private:
  int top(int row) const;
  int growth() const;

  std::vector<OptionRowShape> rows_;
  std::vector<int> extraLines_;
};

}  // namespace zq
