// The line list's INI rules, as the catalogue reads a downloaded list.
#include "platform/ini_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zq {
namespace {

using ::testing::ElementsAre;

// One text covers the line-list rules. A key before any section is dropped, and lines are trimmed
// of spaces, tabs and CR. Lines starting with ";" after trimming are skipped, and section names
// are trimmed inside the brackets. CRLF and LF endings both work.
TEST(LineListDocument, TrimsLinesSkipsCommentsAndKeepsOrder) {
  const std::string text =
      "orphan=before any section\r\n"
      "  ; a comment\r\n"
      "\r\n"
      "  [ 香港 ]  \r\n"
      "HK-01 = abc,98%,2,1|1,\r\n"
      "\tHK-02=def,9%,1,2|1,  \r\n"
      ";HK-03=commented,out\r\n"
      "[日本]\n"
      "JP-01=x=y,1\n";
  IniDocument doc = IniDocument::parse(text);
  EXPECT_THAT(doc.sectionNames(), ElementsAre("香港", "日本"));
  EXPECT_THAT(doc.entryNames("香港"), ElementsAre("HK-01", "HK-02"));
  // entries gives each line as name=value, rebuilt without the spaces around "=" and with trailing
  // spaces removed from the value.
  EXPECT_THAT(doc.entries("香港"), ElementsAre("HK-01=abc,98%,2,1|1,", "HK-02=def,9%,1,2|1,"));
  EXPECT_EQ(doc.value("日本", "JP-01"), "x=y,1");  // only the first "=" splits
}

// Lookups ignore case and stop at the first match. A later section or key that differs only in
// case keeps its place in the name lists but cannot be reached through value.
TEST(LineListDocument, LookupsIgnoreCaseAndFindTheFirstMatch) {
  IniDocument doc = IniDocument::parse("[Area]\nLine=1\nline=2\n[AREA]\nLine=3\nOther=4\n");
  EXPECT_THAT(doc.sectionNames(), ElementsAre("Area", "AREA"));
  EXPECT_EQ(doc.value("area", "LINE"), "1");
  EXPECT_EQ(doc.value("AREA", "Other"), "");  // the second section is never read by name
  // A missing section gives an empty string, the same as an empty value, so callers cannot tell
  // them apart by value alone.
  EXPECT_EQ(doc.value("missing", "Line"), "");
  EXPECT_THAT(doc.entryNames("aReA"), ElementsAre("Line", "line"));
}

// Text with no section header, such as an HTML error page, parses to an empty document.
TEST(LineListDocument, ErrorPagesAndEmptyBodiesGiveNoUsefulSections) {
  EXPECT_TRUE(IniDocument::parse("").empty());
  EXPECT_TRUE(IniDocument::parse("<html><body>502 Bad Gateway</body></html>").empty());
}

// 200 sections of 400 lines each exceed 4 MiB. The last key of the last section must still be
// found by a case-insensitive lookup.
TEST(LineListDocument, ParsesABodyOfSeveralMegabytes) {
  std::string text;
  const int areas = 200, lines = 400;
  for (int a = 0; a < areas; ++a) {
    text += "[area" + std::to_string(a) + "]\r\n";
    for (int l = 0; l < lines; ++l)
      text += "line" + std::to_string(l) + "=xUVVTFhUR3BCZHBOVkVWNlRHcEZlQT09,98%,2,1|1,\r\n";
  }
  ASSERT_GT(text.size(), 4u * 1024 * 1024);
  IniDocument doc = IniDocument::parse(text);
  EXPECT_EQ(doc.sectionNames().size(), static_cast<std::size_t>(areas));
  EXPECT_EQ(doc.entryNames("area199").size(), static_cast<std::size_t>(lines));
  EXPECT_EQ(doc.value("AREA199", "LINE399"), "xUVVTFhUR3BCZHBOVkVWNlRHcEZlQT09,98%,2,1|1,");
}

}  // namespace
}  // namespace zq
