/*
 * Tests the text helpers the service code uses. These are splitting a reply into a fixed number of
 * fields, MD5 in lower-case hex over UTF-8 bytes, the suffix chosen from a session language
 * number, and URL encoding with its decoding. Table-driven cases pin down edge rules such as empty
 * pieces, a missing or empty separator, and a truncated escape.
 */
#include "service/text_functions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/languages.h"

namespace zq {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct SplitCase {
  std::string text, separator;
  int slots;
  std::vector<std::string> expected;
};

// Empty pieces inside the text, from a leading or doubled separator, are skipped. Slots left over
// are filled with empty strings, and pieces beyond the slot count are dropped. So "a,,b," with
// five slots gives "a", "b" and three empty strings.
TEST(SplitFields, CasesOfTheEmptyPieceRule) {
  const std::vector<SplitCase> cases = {
      // inner empty dropped, empty remainder kept
      {.text = "a,,b,", .separator = ",", .slots = 5, .expected = {"a", "b", "", "", ""}},
      // leading separator
      {.text = ",a", .separator = ",", .slots = 5, .expected = {"a", "", "", "", ""}},
      // extra pieces dropped
      {.text = "a,b,c,d,e,f", .separator = ",", .slots = 5, .expected = {"a", "b", "c", "d", "e"}},
      // no separator
      {.text = "whole", .separator = ",", .slots = 5, .expected = {"whole", "", "", "", ""}},
      {.text = "", .separator = ",", .slots = 5, .expected = {"", "", "", "", ""}},
      {.text = "a,b", .separator = ",", .slots = 2, .expected = {"a", "b"}},
      {.text = "1,2,3,4,5,6,7,8,9,10,11",
       .separator = ",",
       .slots = 10,
       .expected = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // multi-character separator
      {.text = "xSEPySEPSEPz", .separator = "SEP", .slots = 5, .expected = {"x", "y", "z", "", ""}},
      // empty separator: whole text
      {.text = "abc", .separator = "", .slots = 3, .expected = {"abc", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.separator);
    EXPECT_THAT(splitFields(c.text, c.separator, c.slots), ElementsAreArray(c.expected));
  }
}

TEST(SplitFields, AlwaysReturnsTheSlotCount) {
  // Without a slot count the result has five entries, which shows that five is the default.
  EXPECT_EQ(splitFields("a|b|c", "|").size(), 5u);
  // Zero slots yield an empty vector even when the text has content.
  EXPECT_TRUE(splitFields("a", "|", 0).empty());
}

TEST(Md5Hex, HashesUtf8BytesInLowerCaseHex) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
      {"岚鲸", "67a934996524dbffdb9b9f122f48e161"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(md5Hex(text), hex) << text;
}

TEST(LanguageSuffix, EachLanguagesSessionNumberCarriesItsVariant) {
  EXPECT_EQ(languageSuffix(0), "");  // before the login
  EXPECT_EQ(languageSuffix(1), "");
  EXPECT_EQ(languageSuffix(2), "_en");
  EXPECT_EQ(languageSuffix(3), "_tw");
  // This ends as one past the largest session number in the table. No row uses it, so it must map
  // to no suffix.
  int unknown = 0;
  for (const LanguageRow& row : kLanguages) {
    EXPECT_EQ(languageSuffix(row.sessionIndex), row.serviceSuffix) << row.name;
    unknown = std::max(unknown, row.sessionIndex + 1);
  }
  EXPECT_EQ(languageSuffix(unknown), "");
}

TEST(UrlEncoding, LettersAndDigitsStayOthersAreEscapedAndDecodeBack) {
  EXPECT_EQ(urlEncode("demo123"), "demo123");
  EXPECT_EQ(urlEncode("a b&c=d/中"), "a%20b%26c%3Dd%2F%E4%B8%AD");
  // "+" survives the round trip because the encoder escapes it. The decoder turns a bare "+" into
  // a space, as the next check shows.
  for (std::string s : {"a b&c=d/中", "100%", "+x+", ""}) EXPECT_EQ(urlDecode(urlEncode(s)), s);
  EXPECT_EQ(urlDecode("a+b%2"), "a b%2");  // a cut-off escape stays as typed
}

}  // namespace
}  // namespace zq
