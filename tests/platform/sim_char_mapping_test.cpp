#include <gtest/gtest.h>

#include "platform/sim/sim_char_mapping.h"

namespace zq {
namespace {

std::size_t codePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(SimCharMapping, MapsCharacterByCharacterKeepingTheLength) {
  SimCharMapping mapping;
  const std::string in = "欢迎使用岚鲸动态IP官方版 v2020.5";
  auto out = mapping.toTraditional(in);
  ASSERT_TRUE(out) << "OpenCC s2tw.json could not be loaded";
  EXPECT_EQ(*out, "歡迎使用嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(codePoints(*out), codePoints(in));

  // Phrase rules would rewrite these pairs; one character at a time keeps the count.
  for (const std::string phrase : {"头发", "系统出错，不支持L2TP", "正在进行L2TP设置，请稍等10秒左右......", ""}) {
    auto mapped = mapping.toTraditional(phrase);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(codePoints(*mapped), codePoints(phrase)) << phrase << " -> " << *mapped;
  }
  EXPECT_EQ(*mapping.toTraditional("系统出错"), "系統出錯");
  // The forms a Traditional interface shows, not the older 爲 and 啓.
  EXPECT_EQ(*mapping.toTraditional("为启动"), "為啟動");
}

TEST(SimCharMapping, FailsWithoutConfigurationOrOnBrokenText) {
  SimCharMapping missing("/nonexistent/s2t.json");
  EXPECT_EQ(missing.toTraditional("欢迎"), std::nullopt);
  SimCharMapping mapping;
  EXPECT_EQ(mapping.toTraditional(std::string("\xE6\xAC", 2)), std::nullopt);  // cut UTF-8
}

}  // namespace
}  // namespace zq
