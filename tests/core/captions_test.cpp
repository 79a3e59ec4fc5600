#include "core/captions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/language.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// The caption table's row of one window's control; nullptr when it has none.
const CaptionRow* findRow(std::string_view window, std::string_view control) {
  const std::vector<CaptionRow>& rows = captionTable();
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const CaptionRow& row) { return row.window == window && row.control == control; });
  return found == rows.end() ? nullptr : &*found;
}

TEST(Captions, EveryMainWindowRowNamesAControlOfTheWindow) {
  MainControls main;
  for (const CaptionRow& row : captionTable()) {
    if (row.window == "main") {
      EXPECT_TRUE(setMainCaption(main, row.control, std::string(row.english))) << row.control;
    }
  }
  EXPECT_EQ(main.connectButton.text(), "Connect");
  EXPECT_EQ(main.caption, "ZelQon ADSL Client v2020.5");
}

TEST(Captions, TraditionalIsConvertedCharacterByCharacterFromTheChineseColumn) {
  testing::SimRig rig;
  const CaptionRow* row = findRow("login", "loginStatusLabel");
  ASSERT_NE(row, nullptr);
  const CaptionRow& welcome = *row;
  EXPECT_EQ(captionText(welcome, 3, *rig.p.charMapping), "歡迎使用嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(toTraditionalText(*rig.p.charMapping, welcome.chinese), "歡迎使用嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(captionText(welcome, 0, *rig.p.charMapping), welcome.chinese);
  EXPECT_EQ(captionText(welcome, 2, *rig.p.charMapping), "Welcome to use ZelQon ADSL Client v2020.5");
}

}  // namespace
}  // namespace zq
