#include "controls/main_option_layout.h"

#include <gtest/gtest.h>

#include <utility>

#include "controls/main_option_rows.h"

namespace zq {
namespace {

using Rects = std::vector<LayoutRect>;

// The window's five designed rows, as the list of option rows has them first.
std::vector<OptionRowShape> designedRows() {
  std::vector<OptionRowShape> rows = optionRowShapes(mainOptionRows());
  rows.resize(MainOptionLayout::kDesignedRows);
  return rows;
}

// The window's design: the group's frame, its five rows and the news page below.
TEST(MainOptionLayout, TheFiveRowsAreTheDesignedRectangles) {
  ASSERT_GE(mainOptionRows().size(), 5u);
  const MainOptionLayout l(designedRows());
  EXPECT_EQ(l.group(), (LayoutRect{488, 142, 300, 124}));
  EXPECT_EQ(l.newsPage(), (LayoutRect{488, 272, 300, 293}));
  EXPECT_EQ(l.controls(0), (Rects{{4, 14, 152, 20}, {156, 14, 60, 20}, {216, 13, 34, 20}, {252, 14, 44, 20}}));
  EXPECT_EQ(l.controls(1), (Rects{{4, 36, 152, 20}, {160, 35, 70, 20}}));
  EXPECT_EQ(l.controls(2), (Rects{{4, 58, 292, 20}}));
  EXPECT_EQ(l.controls(3), (Rects{{4, 80, 134, 20}, {138, 80, 84, 20}, {222, 79, 30, 20}, {254, 80, 42, 20}}));
  EXPECT_EQ(l.controls(4), (Rects{{4, 102, 292, 20}}));
}

TEST(MainOptionLayout, EachRowBeyondTheDesignedGrowsTheGroupByOnePitch) {
  std::vector<OptionRowShape> rows = designedRows();
  rows.push_back({OptionRowKind::check});
  const MainOptionLayout l(rows);
  EXPECT_EQ(l.group(), (LayoutRect{488, 142, 300, 124 + 22}));
  EXPECT_EQ(l.newsPage(), (LayoutRect{488, 272 + 22, 300, 293 - 22}));
  EXPECT_EQ(l.controls(5), (Rects{{4, 102 + 22, 292, 20}}));
  // The group's frame leaves the new row as much room below as the designed last row had.
  const LayoutRect last = l.controls(5)[0];
  EXPECT_EQ(l.group().height - (last.y + last.height), 124 - (102 + 20));
}

// The wrapped row grows by its lines; the rows above stay, the rows below and
// the news page move down by as much.
TEST(MainOptionLayout, AWrappedCaptionMovesOnlyTheRowsBelowIt) {
  const MainOptionLayout designed(designedRows());
  const MainOptionLayout l(designedRows(), {0, 0, 2, 0, 0});
  for (int row : {0, 1}) EXPECT_EQ(l.controls(row), designed.controls(row)) << row;
  EXPECT_EQ(l.controls(2), (Rects{{4, 58, 292, 20 + 2 * 16}}));
  for (int row : {3, 4}) {
    Rects moved = designed.controls(row);
    for (LayoutRect& r : moved) r.y += 32;
    EXPECT_EQ(l.controls(row), moved) << row;
  }
  EXPECT_EQ(l.group(), (LayoutRect{488, 142, 300, 124 + 32}));
  EXPECT_EQ(l.newsPage(), (LayoutRect{488, 272 + 32, 300, 293 - 32}));
}

// The front-end is asked only about the check boxes alone, at their designed
// width, and the layout takes the lines beyond the first.
TEST(MainOptionLayout, CaptionsAreMeasuredForTheCheckBoxesAloneAtTheirDesignedWidth) {
  std::vector<std::pair<int, int>> asked;
  const MainOptionLayout l = MainOptionLayout::wrappedToCaptions(designedRows(), [&](int row, int width) {
    asked.emplace_back(row, width);
    return row == 4 ? 2 : 1;
  });
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 292}, {4, 292}}));
  for (int row = 0; row < 4; ++row) EXPECT_EQ(l.extraLines(row), 0) << row;
  EXPECT_EQ(l.extraLines(4), 1);
  EXPECT_EQ(l.group(), (LayoutRect{488, 142, 300, 124 + 16}));
}

// Only a check box alone wraps: extra lines reported for another row change nothing.
TEST(MainOptionLayout, RowsBesideOtherControlsDoNotWrap) {
  const MainOptionLayout designed(designedRows());
  const MainOptionLayout l(designedRows(), {1, 3, 0, 1, 0});
  for (int row = 0; row < 5; ++row) EXPECT_EQ(l.controls(row), designed.controls(row)) << row;
  EXPECT_EQ(l.group(), designed.group());
}

// A longer caption takes room from its left neighbours' spare width; the boxes
// keep theirs, and a check box alone keeps its width (it wraps instead).
TEST(MainOptionLayout, FittedRowsWidenCaptionsButNotBoxes) {
  const MainOptionLayout l(designedRows());
  EXPECT_EQ(l.fittedControls(0, {79, 50, 999, 14}), l.controls(0));
  EXPECT_EQ(l.fittedControls(0, {79, 72, 0, 14}),
            (Rects{{4, 14, 140, 20}, {144, 14, 72, 20}, {216, 13, 34, 20}, {252, 14, 44, 20}}));
  EXPECT_EQ(l.fittedControls(1, {170, 0}), (Rects{{4, 36, 170, 20}, {178, 35, 70, 20}}));
  EXPECT_EQ(l.fittedControls(2, {400}), l.controls(2));
}

}  // namespace
}  // namespace zq
