/*
 * Places the main window's option rows, in layout pixels inside the option group. A row's top is
 * the first row's top, plus one pitch for each earlier row, plus one line height for each extra
 * caption line of earlier rows. growth adds the same amounts for rows beyond the designed five,
 * and the header's group and news page rectangles use it. controls sets a row's controls side by
 * side by its kind. fittedControls widens captions to their measured needs through fittedRow,
 * bounded by the group's inner right edge.
 */
#include "controls/main_option_layout.h"

#include <algorithm>
#include <utility>

#include "controls/window_fit.h"

namespace zq {

namespace {

// The rows start 4 pixels inside the group's frame and end 4 pixels inside it.
constexpr int kLeft = 4;
// The right end for a lone check box and for an interval row's last label, and the bound fittedRow
// keeps a row within.
constexpr int kRight = 296;
constexpr int kFirstRowTop = 14;
constexpr int kRowHeight = 20;
constexpr int kBoxGap = 4;      // between a check box and the drop-down box beside it
constexpr int kSecondsGap = 2;  // between the seconds box and its label

}  // namespace

MainOptionLayout::MainOptionLayout(std::vector<OptionRowShape> rows, std::vector<int> extraLines)
    : rows_(std::move(rows)), extraLines_(std::move(extraLines)) {
  // Pads missing entries with 0 and drops surplus ones, so extraLines_ can be indexed by any row
  // of rows_.
  extraLines_.resize(rows_.size(), 0);
}

MainOptionLayout MainOptionLayout::wrappedToCaptions(std::vector<OptionRowShape> rows,
                                                    const std::function<int(int row, int width)>& linesAt) {
  // A layout with no extra lines, built only to learn each row's designed widths; a lone check box
  // there is kRight - kLeft = 292 wide.
  const MainOptionLayout designed(rows);
  std::vector<int> extraLines;
  for (int i = 0; i < designed.rows(); ++i)
    extraLines.push_back(designed.kind(i) == OptionRowKind::check ? linesAt(i, designed.controls(i)[0].width) - 1 : 0);
  return MainOptionLayout(std::move(rows), std::move(extraLines));
}

int MainOptionLayout::extraLines(int row) const {
  // A count below zero (linesAt giving 0) counts as 0, and a stored count on a row of another kind
  // is ignored.
  return rows_[row].kind == OptionRowKind::check ? std::max(0, extraLines_[row]) : 0;
}

int MainOptionLayout::top(int row) const {
  int wrapped = 0;
  for (int i = 0; i < row; ++i) wrapped += extraLines(i);
  // With row 0 wrapped to two lines, row 2 starts at 14 + 2 * 22 + 1 * 16 = 74.
  return kFirstRowTop + row * kRowPitch + wrapped * kLineHeight;
}

int MainOptionLayout::growth() const {
  int wrapped = 0;
  for (int i = 0; i < rows(); ++i) wrapped += extraLines(i);
  // Five rows with no wrapping give 0; six rows with one extra line give 22 + 16 = 38, so the
  // group is 162 tall and the news page 255.
  return (rows() - kDesignedRows) * kRowPitch + wrapped * kLineHeight;
}

std::vector<LayoutRect> MainOptionLayout::controls(int row) const {
  const OptionRowShape& shape = rows_[row];
  const int y = top(row);
  switch (shape.kind) {
    case OptionRowKind::check:
      // Only this kind grows with its caption: two extra lines make it 20 + 2 * 16 = 52 tall.
      return {{kLeft, y, kRight - kLeft, kRowHeight + extraLines(row) * kLineHeight}};
    case OptionRowKind::checkWithBox:
      // The box's frame stands a pixel above the caption's line.
      return {{kLeft, y, shape.checkWidth, kRowHeight},
              {kLeft + shape.checkWidth + kBoxGap, y - 1, shape.boxWidth, kRowHeight}};
    // Each control starts where the one before it ends. For the first row's widths 152, 60 and 34,
    // the label is at 156, the box at 216, the seconds label at 216 + 34 + 2 = 252, and the
    // seconds label is 296 - 252 = 44 wide.
    case OptionRowKind::checkWithInterval: {
      const int label = kLeft + shape.checkWidth;
      const int box = label + shape.labelWidth;
      const int seconds = box + shape.boxWidth + kSecondsGap;
      return {{kLeft, y, shape.checkWidth, kRowHeight},
              {label, y, shape.labelWidth, kRowHeight},
              {box, y - 1, shape.boxWidth, kRowHeight},
              {seconds, y, kRight - seconds, kRowHeight}};
    }
  }
  return {};
}

bool MainOptionLayout::captioned(OptionRowKind kind, int index) {
  switch (kind) {
    case OptionRowKind::check:
      return false;  // it wraps instead
    case OptionRowKind::checkWithBox:
      return index == 0;
    case OptionRowKind::checkWithInterval:
      // Index 2 is the seconds box, the only captionless control of an interval row.
      return index != 2;
  }
  return false;
}

std::vector<LayoutRect> MainOptionLayout::fittedControls(int row, const std::vector<int>& needed) const {
  std::vector<LayoutRect> rects = controls(row);
  std::vector<RowSlot> slots;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // A box, or a caption with no measurement in `needed`, asks for its designed width, so
    // fittedRow leaves it as it is unless it gives up room.
    const bool measured = captioned(kind(row), static_cast<int>(i)) && i < needed.size();
    slots.push_back(RowSlot{rects[i].x, rects[i].width, measured ? needed[i] : rects[i].width});
  }
  // The fitted slots come back in the same order and number, so they can be copied back into the
  // rectangles index by index.
  const std::vector<RowSlot> fitted = fittedRow(slots, kRight);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    rects[i].x = fitted[i].x;
    rects[i].width = fitted[i].width;
  }
  return rects;
}

}  // namespace zq
