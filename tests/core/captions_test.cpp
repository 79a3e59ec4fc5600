/*
 * Checks the caption table against the controls and the languages. Every row for the main window
 * must name a control that setMainCaption accepts. captionText must give each language its own
 * text, with Traditional produced through the simulated rig's character mapping.
 */
#include "core/captions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/language.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// The caption table's row of one window's control; nullptr when it has none.
const CaptionRow* findRow(std::string_view window, std::string_view control) {
  // Linear scan over the whole table; the first row matching both window and control wins, so a
  // duplicate pair would hide any later row.
  const std::vector<CaptionRow>& rows = captionTable();
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const CaptionRow& row) { return row.window == window && row.control == control; });
  return found == rows.end() ? nullptr : &*found;
}

TEST(Captions, EveryMainWindowRowNamesAControlOfTheWindow) {
  MainControls main;
  for (const CaptionRow& row : captionTable()) {
    if (row.window == "main") {
      // Writes each row's English text to its control; a false return means setMainCaption does
      // not know that control, and the message names it.
      EXPECT_TRUE(setMainCaption(main, row.control, std::string(writtenText(Language::English, row.text.row())))) << row.control;
    }
  }
  // Spot checks that the loop really set texts, once for a control and once for the window's own
  // caption.
  EXPECT_EQ(main.connectButton.text(), "Connect");
  EXPECT_EQ(main.caption, "ZelQon ADSL Client v2020.5");
}

TEST(Captions, TraditionalIsConvertedFromTheSimplifiedColumnOrTheRowsOwnSource) {
  testing::SimRig rig;
  CharMapping& mapping = *rig.p.charMapping;
  const CaptionRow* lock = findRow("main", "stoplocalcheck");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(captionText(*lock, Language::Traditional, mapping), "斷線狀態時自動禁止本地網絡(掉線斷網)");
  EXPECT_EQ(captionText(*lock, Language::Simplified, mapping), "断线状态时自动禁止本地网络(掉线断网)");
  EXPECT_EQ(captionText(*lock, Language::English, mapping), "Automatically disable local networks when disconnected");
  // The login status line shows the title, not the welcome text, in Traditional.
  const CaptionRow* welcome = findRow("login", "loginStatusLabel");
  ASSERT_NE(welcome, nullptr);
  // Traditional drops the welcome wording that Simplified has, so this text cannot come from
  // converting the Simplified column.
  EXPECT_EQ(captionText(*welcome, Language::Traditional, mapping), "嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(captionText(*welcome, Language::Simplified, mapping), "欢迎使用岚鲸动态IP官方版 v2020.5");
  EXPECT_EQ(captionText(*welcome, Language::English, mapping), "Welcome to use ZelQon ADSL Client v2020.5");
}

}  // namespace
}  // namespace zq
