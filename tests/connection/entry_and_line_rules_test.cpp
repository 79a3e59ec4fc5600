// Pure rules of a connection attempt: line resolution and composite keys, the
// entry's device and encryption, names, texts of errors and traffic.
#include <gtest/gtest.h>

#include <regex>

#include "core/convert.h"
#include "core/language.h"
#include "connection/connection.h"
#include "connection/line_resolution.h"
#include "connection/phonebook_entry.h"
#include "platform/char_mapping.h"
#include "support/recording_seams.h"

namespace zq {
namespace {

std::string plain(const std::string& s) { return s; }

// The table pins how readDelimitedList splits on '&': a '|' stays inside an item, empty items
// before, between or after delimiters are kept, blanks around items are trimmed, and a doubled
// quote inside quotes yields one quote character. An empty text gives no items, while "&" alone
// gives two empty ones.
TEST(DelimitedList, ReadsLikeTheKeyIsRead) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  } cases[] = {
      {"", {}},
      {"A|B&C", {"A|B", "C"}},
      {"HK&", {"HK", ""}},
      {"&", {"", ""}},
      {"A&&B", {"A", "", "B"}},
      {" A & B ", {"A", "B"}},
      {"HK fast", {"HK", "fast"}},            // a blank ends an item
      {"\"HK fast\"&JP", {"HK fast", "JP"}},  // unless quoted
      {"\"a\"\"b\"", {"a\"b"}},
      {"香港&日本", {"香港", "日本"}},
  };
  // Streaming c.text into the expectation names the failing row in the test output.
  for (const auto& c : cases) EXPECT_EQ(readDelimitedList(c.text, '&'), c.items) << c.text;
}

// Each value holds an address, a percentage, the mark, a "protocol|mode" piece and a key. The 智能
// line has mode 2 and a key, so it is composite. HK-empty has no value at all, and the two
// sections give the HK and JP lines different section names.
IniDocument catalogue() {
  return IniDocument::parse(
      "[香港]\n"
      "HK-01 fast=10.0.0.1,98%,2,1|1,\n"
      "HK-02=10.0.0.2,98%,1,2|1,\n"
      "智能=10.0.0.9,98%,2,1|2,HK\n"
      "HK-empty=\n"
      "[日本]\n"
      "JP-01=10.0.0.3,98%,4,3|1,\n");
}

// Keeps order and repeats, so one comparison checks both which lines were chosen and how often
// each was chosen.
std::vector<std::string> addresses(const std::vector<ResolvedLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.serverAddress);
  return out;
}

// An item's '|' fragments must all occur in a line's name, and a line is listed once per matching
// item, in catalogue order. Trace for "JP&": the "JP" item matches JP-01 and the empty item
// matches every line, giving the two HK lines once and JP-01 twice. HK-empty never appears,
// although its name contains "HK".
TEST(CompositeLine, CandidatesByKey) {
  struct Case {
    const char* key;
    std::vector<std::string> expected;
  } cases[] = {
      {"HK|fast&JP", {"10.0.0.1", "10.0.0.3"}},
      {"HK&fast", {"10.0.0.1", "10.0.0.1", "10.0.0.2"}},          // matching twice weighs double
      {"HK|", {}},                                                // an empty fragment matches nothing
      {"JP&", {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.3"}},  // an empty alternative matches all
      {"hk", {}},                                                 // case-sensitive
      {"HK fast", {"10.0.0.1", "10.0.0.1", "10.0.0.2"}},
      {"\"HK-01 fast\"", {"10.0.0.1"}},
      {"智能", {}},  // composite lines are never members
  };
  const IniDocument cat = catalogue();
  // The order is checked exactly, because repeats are what give a line more weight in the later
  // random pick.
  for (const auto& c : cases) EXPECT_EQ(addresses(compositeCandidates(c.key, cat, plain)), c.expected) << c.key;
}

TEST(CompositeLine, CandidateCarriesItsOwnMarkAndProtocol) {
  // A single JP candidate shows that its mark "4" and protocol "3" come from its own value, not
  // from the composite line that named it.
  auto got = compositeCandidates("JP", catalogue(), plain);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].markNum, "4");
  EXPECT_EQ(got[0].l2tpStatus, "3");
}

TEST(ResolveLine, SingleAndCompositeLines) {
  std::mt19937 random(1);
  const IniDocument cat = catalogue();
  // A plain line is taken as it stands: the first field gives the address, the third gives the
  // mark, and the number before '|' gives the protocol code.
  auto single = resolveLine("10.0.0.5,9%,7,2|1,", cat, plain, random);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->serverAddress, "10.0.0.5");
  EXPECT_EQ(single->markNum, "7");
  EXPECT_EQ(single->l2tpStatus, "2");
  // Mode 2 without a key is a plain line.
  EXPECT_EQ(resolveLine("10.0.0.5,9%,7,1|2,", cat, plain, random)->serverAddress, "10.0.0.5");
  // Protocol numbers other than 1..3 leave the code empty.
  EXPECT_EQ(resolveLine("10.0.0.5,9%,7,4|1,", cat, plain, random)->l2tpStatus, "");
  // A protocol or mode that is not a number throws ConvertError, unlike an out-of-range protocol
  // number, which only leaves the code empty.
  EXPECT_THROW(resolveLine("10.0.0.5,9%,7,x|1,", cat, plain, random), ConvertError);
  EXPECT_THROW(resolveLine("10.0.0.5,9%,7,1|x,", cat, plain, random), ConvertError);
  // The key "KR" matches no line in the catalogue, so the composite line resolves to an empty
  // optional.
  EXPECT_FALSE(resolveLine("10.0.0.9,98%,2,1|2,KR", cat, plain, random));

  // "HK-0" matches HK-01 fast and HK-02 once each. The generator is seeded, so the run is
  // repeatable, and both lines getting more than 100 of 300 picks shows the choice is spread over
  // the candidates rather than always falling on the first.
  std::map<std::string, int> picks;
  for (int i = 0; i < 300; ++i) ++picks[resolveLine("x,1,2,1|2,HK-0", cat, plain, random)->serverAddress];
  EXPECT_EQ(picks.size(), 2u);
  EXPECT_GT(picks["10.0.0.1"], 100);
  EXPECT_GT(picks["10.0.0.2"], 100);
}

// A line is composite only when it has both a mode of 2 and a key. Every row here is missing one
// of them, so the address and mark always come back unchanged.
TEST(ResolveLine, LinesWithoutModeOrProtocolArePlainLines) {
  std::mt19937 random(1);
  const IniDocument cat = catalogue();
  struct Case {
    const char* value;
    const char* l2tpStatus;
  } cases[] = {
      {"10.0.0.5,9%,7,1|,", "1"},   // empty mode
      {"10.0.0.5,9%,7,3", "3"},     // field 3 without "|"
      {"10.0.0.5,9%,7,3,HK", "3"},  // a key but no mode: still a plain line
      {"10.0.0.5,9%,7", ""},        // three fields: no protocol piece either
      {"10.0.0.5,9%,7,|,", ""},
  };
  for (const auto& c : cases) {
    auto line = resolveLine(c.value, cat, plain, random);
    ASSERT_TRUE(line) << c.value;
    EXPECT_EQ(line->serverAddress, "10.0.0.5") << c.value;
    EXPECT_EQ(line->markNum, "7") << c.value;
    EXPECT_EQ(line->l2tpStatus, c.l2tpStatus) << c.value;
  }
}

// Read from the rows: protocol "2" always means PPTP; "1" means PPTP in mode one or when L2TP is
// unavailable, and L2TP otherwise; "3" and an empty code always mean L2TP. Require encryption
// appears only when PPTP and enhanced are both set.
TEST(PhonebookEntry, DeviceAndEncryptionTable) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  struct Case {
    bool modeOne;  // pptpRadio checked (else l2tpRadio)
    const char* l2tpStatus;
    bool enhanced;
    bool l2tpUnavailable;
    bool pptp;
    EncryptionType encryption;
  } cases[] = {
      {.modeOne = true,
       .l2tpStatus = "1",
       .enhanced = true,
       .l2tpUnavailable = false,
       .pptp = true,
       .encryption = EncryptionType::Require},
      {.modeOne = true,
       .l2tpStatus = "1",
       .enhanced = false,
       .l2tpUnavailable = false,
       .pptp = true,
       .encryption = EncryptionType::Optional},
      {.modeOne = false,
       .l2tpStatus = "1",
       .enhanced = true,
       .l2tpUnavailable = false,
       .pptp = false,
       .encryption = EncryptionType::Optional},  // enhanced over L2TP stays optional
      {.modeOne = false,
       .l2tpStatus = "1",
       .enhanced = true,
       .l2tpUnavailable = true,
       .pptp = true,
       .encryption = EncryptionType::Require},  // parameters unavailable: mode one
      {.modeOne = false,
       .l2tpStatus = "2",
       .enhanced = true,
       .l2tpUnavailable = false,
       .pptp = true,
       .encryption = EncryptionType::Require},
      {.modeOne = true,
       .l2tpStatus = "3",
       .enhanced = true,
       .l2tpUnavailable = false,
       .pptp = false,
       .encryption = EncryptionType::Optional},
      {.modeOne = true,
       .l2tpStatus = "",
       .enhanced = true,
       .l2tpUnavailable = false,
       .pptp = false,
       .encryption = EncryptionType::Optional},
      {.modeOne = false,
       .l2tpStatus = "",
       .enhanced = false,
       .l2tpUnavailable = false,
       .pptp = false,
       .encryption = EncryptionType::Optional},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels every failure in the row with its mode, protocol code and enhanced flag.
    SCOPED_TRACE(std::string(c.modeOne ? "pptp " : "l2tp ") + c.l2tpStatus + (c.enhanced ? " enhanced" : ""));
    bool pptp = usesPptpDevice(c.modeOne, c.l2tpStatus, c.l2tpUnavailable);
    ASSERT_EQ(pptp, c.pptp);
    RasEntryProps p;
    applyDevice(p, pptp, texts);
    applyEncryption(p, pptp, c.enhanced);
    EXPECT_EQ(p.deviceType, "vpn");
    EXPECT_EQ(p.deviceName, pptp ? "WAN 微型端口 (PPTP)" : "WAN 微型端口 (L2TP)");
    EXPECT_EQ(p.vpnStrategy, pptp ? VpnStrategy::PptpFirst : VpnStrategy::L2tpOnly);
    EXPECT_EQ(p.encryptionType, c.encryption);
    // Strong encryption turns off PAP, CHAP and MS-CHAP. The flags checked after that are the same
    // in every row.
    bool strong = c.encryption == EncryptionType::Require;
    EXPECT_EQ(p.requirePap, !strong);
    EXPECT_EQ(p.requireChap, !strong);
    EXPECT_EQ(p.requireMsChap, !strong);
    EXPECT_TRUE(p.requireDataEncryption && p.requireEncryptedPassword && p.requireMsChap2 && p.headerCompression);
    EXPECT_TRUE(p.softwareCompression && p.custom);
    EXPECT_FALSE(p.promoteAlternates);
  }
}

// Index 2 selects the English device name. Index 3 yields the Chinese text passed through the
// mapping, which here marks converted text with its "T:" prefix.
TEST(PhonebookEntry, DeviceNamesByLanguage) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  RasEntryProps p;
  session.languageIndex = 2;
  applyDevice(p, false, texts);
  EXPECT_EQ(p.deviceName, "WAN Miniport (L2TP)");
  session.languageIndex = 3;
  applyDevice(p, true, texts);
  EXPECT_EQ(p.deviceName, "T:WAN 微型端口 (PPTP)");
}

// From the expected strings: a two-digit month and day, then hour, minute and second without
// padding, then milliseconds with at least two digits. The name therefore grows from nine to
// thirteen characters as fields widen.
TEST(PhonebookEntry, NamesFromTheLocalTime) {
  const std::int64_t may7 = 1778144703045;  // 2026-05-07 09:05:03.045
  EXPECT_EQ(formatEntryName(may7), "050795345");
  EXPECT_EQ(formatEntryName(may7 - 45 + 5), "050795305");  // 5 ms: two digits
  EXPECT_EQ(formatEntryName(may7 - 45 + 999), "0507953999");
  EXPECT_EQ(formatEntryName(1767225599999), "1231235959999");  // 2025-12-31 23:59:59.999
  EXPECT_NE(formatEntryName(may7), formatEntryName(may7 + 1));

  // The id is the four-digit year plus the entry name plus eight random digits. With the seeded
  // generator, two ids for the same instant still differ.
  std::mt19937 random(3);
  std::string id = makeUniqueId(may7, random);
  EXPECT_TRUE(std::regex_match(id, std::regex("2026050795345[0-9]{8}"))) << id;
  EXPECT_NE(makeUniqueId(may7, random), id);
}

// In English, the code always follows "Error:". 619 and 800, 633 and 756, and 769 and 1000 each
// share one text.
TEST(DialErrors, TextByCode) {
  Session session;
  session.languageIndex = 2;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {930, "Error:930 cannot be authenticated"},
      {691, "Error:691 Username or password cannot be verified"},
      {619, "Error:619 May your network to limit or the line fault"},
      {800, "Error:800 May your network to limit or the line fault"},
      {633, "Error:633 System fault, please open the client or restart the computer"},
      {756, "Error:756 System fault, please open the client or restart the computer"},
      {769, "Error:769 Unable to connect, please replace the line"},
      {1000, "Error:1000 Unable to connect, please replace the line"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialErrorText(c.code, texts), c.text);
}

// Bytes are divided by 1000 and rounded to the nearest whole KB: 1499 gives 1, 1501 gives 2, and
// 4294967295 gives 4294967. Time is in milliseconds and wraps at 24 hours, so 25 hours shows as
// 01:00:00. With index 3, both text pieces carry the "T:" mark, and the second starts with two
// blanks.
TEST(TrafficText, RoundsKilobytesAndWrapsHours) {
  Session session;
  session.languageIndex = 2;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  EXPECT_EQ(formatTraffic(1499, 1501, 0, texts), "Data:1KB/2KB  Time:00:00:00");
  EXPECT_EQ(formatTraffic(499, 4294967295u, 25 * 3600000LL, texts), "Data:0KB/4294967KB  Time:01:00:00");
  EXPECT_EQ(formatTraffic(0, 0, 3723000, texts), "Data:0KB/0KB  Time:01:02:03");
  session.languageIndex = 0;
  EXPECT_EQ(formatTraffic(2000, 3000, 61000, texts), "已加速:2KB/3KB  在线时间:00:01:01");
  session.languageIndex = 3;
  EXPECT_EQ(formatTraffic(0, 0, 0, texts), "T:已加速:0KB/0KBT:  在线时间:00:00:00");
}

// reportPeriod keeps 0, raises any value under 1000 to 1000, and gives nothing for negative,
// non-numeric or overflowing text. secondsToInterval adds the extra seconds before scaling, so
// (180 + 10) × 1000 = 190000. A product past the int range is capped at 2147483647, and negatives
// become 0.
TEST(TimerPeriods, BadValuesAreBounded) {
  EXPECT_EQ(reportPeriod("300000"), 300000);
  EXPECT_EQ(reportPeriod("0"), 0);     // never ticks
  EXPECT_EQ(reportPeriod("5"), 1000);  // not a flood of reports
  EXPECT_EQ(reportPeriod("-1"), std::nullopt);
  EXPECT_EQ(reportPeriod("abc"), std::nullopt);
  EXPECT_EQ(reportPeriod("99999999999"), std::nullopt);
  EXPECT_EQ(secondsToInterval("180", 10), 190000);
  EXPECT_EQ(secondsToInterval("2147483647"), 2147483647);
  EXPECT_EQ(secondsToInterval("-5"), 0);
  EXPECT_EQ(secondsToInterval("x"), std::nullopt);
}

}  // namespace
}  // namespace zq
