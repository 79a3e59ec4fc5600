// The pure rules of the line list: record layout, cell painting and sorting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/line_list.h"
#include "catalogue/line_order.h"
#include "catalogue/line_paint.h"
#include "catalogue/line_record.h"
#include "catalogue/catalogue_fixture.h"

namespace zq {
namespace {

using ::testing::ElementsAreArray;

TEST(LineRecordLayout, FieldsByPieceWithEmptyPiecesDropped) {
  struct Case {
    const char* value;
    std::vector<std::string> expect;  // ip, onlineRate, markNum, l2tpStatus, mode, modeKey
  };
  const Case cases[] = {
      {"a,b,c,d|e,f", {"ip:a", "b", "c", "d", "e", "f"}},
      {"a,b,c,d,f", {"ip:a", "b", "c", "d", "", "f"}},            // no "|": mode empty
      {"a,b,c", {"ip:a", "b", "c", "", "", ""}},                   // three fields only
      {"a,,c,d|e,f", {"ip:a", "c", "d|e", "f", "", ""}},           // empty piece dropped, rest moves up
      {"abc", {"ip:abc", "", "", "", "", ""}},                     // no comma at all
      {"a,b,c,d|e|x,f", {"ip:a", "b", "c", "d", "e", "f"}},        // further "|" pieces ignored
      {",b,c", {"ip:b", "c", "", "", "", ""}},                     // leading separator dropped
  };
  for (const auto& c : cases) {
    const LineRecord r = makeLineRecord("L1", c.value, test::fakeDecode);
    EXPECT_EQ((std::vector<std::string>{r.ip, r.onlineRate, r.markNum, r.l2tpStatus, r.mode, r.modeKey}), c.expect)
        << c.value;
    EXPECT_EQ(r.name, "L1");
    EXPECT_EQ(r.delay, "NA");
    EXPECT_EQ(r.lostTimes, 0);
    EXPECT_EQ(r.lostPacket, "");
    EXPECT_EQ(r.sendTimes, "");
  }
}

TEST(LinePaint, DelayBandsFocusAndFailures) {
  struct Case {
    const char* delay;
    bool focused;
    std::optional<Rgb> background;
  };
  const Case cases[] = {
      {"NA", false, std::nullopt},
      {"NA", true, rgb(100, 200, 255)},
      {"0", false, rgb(170, 255, 155)},
      {"200", false, rgb(170, 255, 155)},
      {"201", false, rgb(200, 255, 150)},
      {"250", true, rgb(200, 255, 150)},  // focused: band colour with bold blue text
      {"251", false, rgb(225, 255, 140)},
      {"300", false, rgb(225, 255, 140)},
      {"301", false, rgb(240, 255, 140)},
      {"禁ping", false, rgb(164, 162, 165)},
      {"Unknown", true, rgb(164, 162, 165)},
  };
  for (const auto& c : cases) {
    LineRecord r;
    r.delay = c.delay;
    const CellPaint p = lineRowPaint(r, c.focused);
    EXPECT_EQ(p.background, c.background) << c.delay << " focused=" << c.focused;
    EXPECT_EQ(p.bold, c.focused) << c.delay;
    EXPECT_EQ(p.textColor, c.focused ? std::optional<Rgb>(rgb(0, 0, 255)) : std::nullopt) << c.delay;
  }
}

LineRecord row(std::string name, std::string delay, std::string rate) {
  LineRecord r;
  r.name = std::move(name);
  r.delay = std::move(delay);
  r.onlineRate = std::move(rate);
  return r;
}

std::vector<std::string> namesAfterSort(std::vector<LineRecord> records, int column, bool ascending) {
  LineList list;
  list.assign(std::move(records));
  list.setSortState(column, ascending);
  list.sort();
  std::vector<std::string> names;
  for (const auto& r : list.rows()) names.push_back(r.record.name);
  return names;
}

TEST(LineSort, ByColumnAndDirection) {
  const std::vector<LineRecord> rows = {
      row("JP-02", "300", "100%"), row("hk-03", "NA", "80%"), row("HK-01", "12", "9%"),
      row("香港", "禁ping", "n/a"), row("TW-1", "85", ""),  row("US-7", "Unknown", "80%"),
  };
  struct Case {
    int column;
    bool ascending;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      // measured delays first; "NA" and failure texts tie and keep their order
      {1, true, {"HK-01", "TW-1", "JP-02", "hk-03", "香港", "US-7"}},
      // descending is the exact reverse: ties come out reversed
      {1, false, {"US-7", "香港", "hk-03", "JP-02", "TW-1", "HK-01"}},
      // names by code units: upper case before lower case, no locale
      {0, true, {"HK-01", "JP-02", "TW-1", "US-7", "hk-03", "香港"}},
      {0, false, {"香港", "hk-03", "US-7", "TW-1", "JP-02", "HK-01"}},
      // online rates by their number; texts without a number after, by code units
      {2, true, {"HK-01", "hk-03", "US-7", "JP-02", "TW-1", "香港"}},
      {2, false, {"香港", "TW-1", "JP-02", "US-7", "hk-03", "HK-01"}},
  };
  for (const auto& c : cases)
    EXPECT_THAT(namesAfterSort(rows, c.column, c.ascending), ElementsAreArray(c.expect))
        << "column " << c.column << (c.ascending ? " asc" : " desc");
}

TEST(LineSort, ComparisonNeverEqualOnTheSortColumn) {
  const LineRecord a = row("A", "NA", "80%"), b = row("B", "x", "80%");
  EXPECT_LT(compareLines(a, b, 1, 1, true), 0);   // tie: A before B
  EXPECT_GT(compareLines(a, b, 1, 1, false), 0);  // tie: A after B
  EXPECT_EQ(compareLines(a, b, 0, 1, true), 0);   // not the sort column
  EXPECT_EQ(delayKey("NA"), 37000000);
  EXPECT_EQ(delayKey("99"), 99);
  EXPECT_LT(compareOnlineRates("99.5%", "100%"), 0);
  EXPECT_GT(compareOnlineRates("", "0%"), 0);
}

}  // namespace
}  // namespace zq
