// The option rows: as designed while the captions fit, laid out from the right
// end where one does not.
#include "ui/row_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zq {
namespace {

std::string placesOf(const std::vector<RowSlot>& row) {
  std::string out;
  for (const RowSlot& s : row) out += std::to_string(s.x) + "+" + std::to_string(s.width) + " ";
  return out;
}

TEST(RowFit, DesignedWhileTheCaptionsFitElseFromTheRightEnd) {
  struct Case {
    const char* what;
    std::vector<RowSlot> designed;
    const char* placed;
  };
  // check box, caption, edit box, unit: the main window's interval row.
  const Case cases[] = {
      {"every caption fits", {{4, 152, 91}, {156, 60, 48}, {216, 34, 0}, {252, 46, 12}}, "4+152 156+60 216+34 252+46 "},
      {"a caption wider than its place takes room from the check box",
       {{4, 152, 91}, {156, 60, 72}, {216, 34, 0}, {252, 46, 12}},
       "4+140 144+72 216+34 252+46 "},
      {"a wider unit moves the edit box and the caption left, keeping the gaps",
       {{4, 134, 118}, {138, 84, 45}, {222, 30, 0}, {254, 44, 46}},
       "4+132 136+84 220+30 252+46 "},
      {"one control alone stays", {{4, 292, 316}}, "4+292 "},
  };
  for (const Case& c : cases) EXPECT_EQ(placesOf(fitRow(c.designed)), c.placed) << c.what;
}

}  // namespace
}  // namespace zq
