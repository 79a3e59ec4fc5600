#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/posix/iconv_code_page.h"

namespace zq {
namespace {

// "香港" in GBK.
const std::string kHongKongGbk = "\xCF\xE3\xB8\xDB";

TEST(IconvCodePage, GbkTextBothWays) {
  IconvCodePage gbk(iconvNameOfCodePage(936));
  EXPECT_EQ(gbk.toUtf8(kHongKongGbk), "香港");
  EXPECT_EQ(gbk.fromUtf8("香港"), kHongKongGbk);
  EXPECT_EQ(gbk.toUtf8("HK-01=abc,98%"), "HK-01=abc,98%");  // ASCII is unchanged
  EXPECT_EQ(gbk.toUtf8(""), "");
  // Long enough to need more than one round of the conversion buffer.
  std::string longGbk, longUtf8;
  for (int i = 0; i < 1000; ++i) {
    longGbk += kHongKongGbk;
    longUtf8 += "香港";
  }
  EXPECT_EQ(gbk.toUtf8(longGbk), longUtf8);
}

TEST(IconvCodePage, WhatCannotBeConvertedIsReplacedNotDropped) {
  IconvCodePage gbk("CP936");
  const std::string replacement = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\xCF\xE3\xFF\xB8\xDB", "香" + replacement + "港"},  // a byte GBK does not define
      {"\xCF\xE3\xB8", "香" + replacement},                  // cut after a lead byte
      {"\x81\x20x", replacement + " x"},                     // lead byte without a trail byte
  };
  for (const auto& c : cases) EXPECT_EQ(gbk.toUtf8(c.in), c.out);
  // UTF-8 the code page cannot hold, and broken UTF-8, become "?".
  EXPECT_EQ(gbk.fromUtf8("a😀b"), "a?b");
  EXPECT_EQ(gbk.fromUtf8(std::string("a\xE9") + "b"), "a?b");
}

TEST(IconvCodePage, UnknownCodePageIsRefused) {
  EXPECT_THROW(IconvCodePage("CP99999"), std::runtime_error);
  EXPECT_EQ(iconvNameOfCodePage(65001), "UTF-8");
}

}  // namespace
}  // namespace zq
