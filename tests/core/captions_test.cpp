#include "core/captions.h"

#include <gtest/gtest.h>

#include "core/language.h"
#include "sim_fixture.h"

namespace zq {
namespace {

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
  apptest::SimFixture sim;
  const CaptionRow& welcome = captionTable()[11];
  ASSERT_EQ(welcome.control, "loginStatusLabel");
  EXPECT_EQ(captionText(welcome, 3, sim.mapping()), "歡迎使用嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(toTraditionalText(sim.mapping(), welcome.chinese), "歡迎使用嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(captionText(welcome, 0, sim.mapping()), welcome.chinese);
  EXPECT_EQ(captionText(welcome, 2, sim.mapping()), "Welcome to use ZelQon ADSL Client v2020.5");
}

}  // namespace
}  // namespace zq
