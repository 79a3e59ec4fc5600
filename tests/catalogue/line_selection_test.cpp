// Areas and the line list: fill, search, restore of the remembered choice,
// current line, menu and protocol/route controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/convert.h"
#include "catalogue/line_selection.h"
#include "catalogue/catalogue_fixture.h"

namespace zq {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Four areas in file order, index 0 to 3 in every test: 香港 with four keys, of which HK-03 has an
// empty value and is left out of the list but kept in the line combo; 日本 with two; US with six
// keys packed onto one string line; and 空 with none. The lower-case hk-02 among upper-case names
// is what the case-sensitive search and the code-unit sort checks rely on.
constexpr const char* kCatalogue =
    "[香港]\n"
    "HK-01=a1,80%,1,1|1,k\n"
    "hk-02=a2,9%,1,1|1,k\n"
    "HK-03=\n"
    "HK-04=a4,100%,4,2|2,HK-0\n"
    "[日本]\n"
    "JP-01=b1,50%,1,1\n"
    "JP-02=b2,60%,1,1\n"
    "[US]\n"
    "US-01=c1,1%,1,1\nUS-02=c2,2%,1,1\nUS-03=c3,3%,1,1\nUS-04=c4,4%,1,1\nUS-05=c5,5%,1,1\nUS-06=c6,6%,1,1\n"
    "[空]\n";

// Each test gets its own catalogue world, line list and call log, so state from one test never
// reaches the next.
class LineSelectionTest : public ::testing::Test {
 protected:
  // The constructor body runs after every member, form included, has been initialised, so
  // LineSelection is built before this catalogue text is set; the tests only look at areas after
  // loadAreas has read them.
  LineSelectionTest() { w.setCatalogue(kCatalogue); }

  // Each callback appends a fixed label to calls, and the route-set one appends its argument too,
  // so a test checks which actions fired and in what order by comparing calls with a list of
  // labels.
  LineSelection makeForm() {
    LineSelectionCallbacks cb;
    cb.onConnectButtonClick = [this] { calls.push_back("connect"); };
    cb.onPingLineButtonClick = [this] { calls.push_back("single test"); };
    cb.selectGlobalRoutes = [this] { calls.push_back("global routes"); };
    cb.selectRouteSet = [this](const std::string& s) { calls.push_back("route set " + s); };
    // fakeDecode, as the layout tests show, turns a first piece such as a4 into ip:a4, which lets
    // the fill test see that the address went through the decoder.
    cb.decodeAddress = test::fakeDecode;
    return LineSelection(w.ctx, list, w.clipboard, cb);
  }
  // Row names in the list's present order, that is after any search filter and sort.
  std::vector<std::string> rowNames() const {
    std::vector<std::string> n;
    for (const auto& r : list.rows()) n.push_back(r.record.name);
    return n;
  }
  // Indexes of the area-bar titles drawn bold; the tests expect exactly one, the area whose lines
  // were last listed.
  std::vector<int> boldTitles() const {
    std::vector<int> b;
    for (std::size_t i = 0; i < m.areaBar.titles().size(); ++i)
      if (m.areaBar.titles()[i].bold) b.push_back(int(i));
    return b;
  }

  test::CatalogueWorld w;
  MainControls& m = w.ctx.main;
  LineList list;
  std::vector<std::string> calls;
  // Declared after w, list and calls because makeForm uses w.ctx, list and w.clipboard and the
  // callbacks write to calls, and members are initialised in declaration order; declared earlier,
  // LineSelection would be built from members not yet constructed.
  LineSelection form = makeForm();
};

TEST_F(LineSelectionTest, FillListsLinesWithValuesAndNamesAllLinesInTheCombo) {
  form.loadAreas();
  // Text left in the search box beforehand, to show that an area click clears it.
  m.lineSearchEdit.setText("old search");
  form.areaTitleClick(0);
  // Rows come in sorted order, and with every delay at NA the delay-column tie keeps catalogue
  // order, so index 2 below is HK-04.
  EXPECT_THAT(rowNames(), ElementsAre("HK-01", "hk-02", "HK-04"));  // HK-03 has no value
  EXPECT_THAT(m.lineBox.items(), ElementsAre("HK-01", "hk-02", "HK-03", "HK-04"));
  EXPECT_EQ(m.lineBox.text(), "HK-01");
  EXPECT_EQ(m.lineSearchEdit.text(), "");
  EXPECT_EQ(list.at(2).record.ip, "ip:a4");
  EXPECT_EQ(list.at(2).record.modeKey, "HK-0");
  EXPECT_THAT(boldTitles(), ElementsAre(0));

  // A refill starts every row again at "NA".
  list.update(list.at(0).id, [](LineRecord& r) { r.delay = "35"; r.lostTimes = 3; });
  // Refilling the same area rebuilds each record from its catalogue value, so the delay and lost
  // count set just above go back to the makeLineRecord defaults, NA and 0.
  form.onAreaBoxChange();
  EXPECT_EQ(list.at(0).record.delay, "NA");
  EXPECT_EQ(list.at(0).record.lostTimes, 0);
}

TEST_F(LineSelectionTest, AreaWithoutLinesEmptiesListButKeepsTheLineCombo) {
  form.loadAreas();
  form.areaTitleClick(0);
  // 空 has no keys: the list empties and its title turns bold, but the click path leaves the line
  // combo holding 香港's four names.
  form.areaTitleClick(3);  // 空
  EXPECT_THAT(rowNames(), IsEmpty());
  EXPECT_EQ(m.areaBox.itemIndex(), 3);
  EXPECT_THAT(boldTitles(), ElementsAre(3));
  EXPECT_EQ(m.lineBox.count(), 4);  // previous content stays
  // The fill itself on that area empties the line combo.
  form.onAreaBoxChange();
  // The fill through onAreaBoxChange rebuilds the combo from the current area, which here has no
  // keys.
  EXPECT_EQ(m.lineBox.count(), 0);
}

TEST_F(LineSelectionTest, SearchIsCaseSensitiveAndFocusesTheFirstHit) {
  form.loadAreas();
  form.areaTitleClick(0);
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  // Matching is a case-sensitive substring test on the name: HK skips hk-02, -0 occurs in all
  // three listed names, an empty text lists everything and XX matches nothing.
  const Case cases[] = {
      {"HK", {"HK-01", "HK-04"}},
      {"", {"HK-01", "hk-02", "HK-04"}},
      {"-0", {"HK-01", "hk-02", "HK-04"}},
      {"XX", {}},
  };
  for (const auto& c : cases) {
    m.lineSearchEdit.setText(c.text);
    // 13 is the Enter key code, the key that runs the search.
    form.onLineSearchEditKeyPress(13);
    EXPECT_EQ(rowNames(), c.rows) << c.text;
    EXPECT_EQ(m.lineSearchEdit.text(), c.text);
    // The combo keeps all four names of the area whatever the filter shows, the value-less HK-03
    // included.
    EXPECT_EQ(m.lineBox.count(), 4) << c.text;
    EXPECT_EQ(m.areaBox.itemIndex(), 0);
    // With no hit nothing is focused, currentNode is cleared and the combo goes back to its first
    // entry.
    if (c.rows.empty()) {
      EXPECT_FALSE(list.focused());
      EXPECT_FALSE(list.currentNode);
      EXPECT_EQ(m.lineBox.itemIndex(), 0);
    } else {
      // A hit focuses the first row the filter left and makes it both currentNode and the combo's
      // text.
      EXPECT_EQ(list.focused(), list.at(0).id) << c.text;
      EXPECT_EQ(list.currentNode, list.at(0).id);
      EXPECT_EQ(m.lineBox.text(), c.rows[0]);
    }
  }
}

TEST_F(LineSelectionTest, RemembersAreaAndLine) {
  struct Case {
    const char* area;  // nullptr: absent
    const char* line;
    int areaIndex;
    int lineIndex;
  };
  const Case cases[] = {
      {.area = nullptr, .line = nullptr, .areaIndex = 0, .lineIndex = 0},
      {.area = "2", .line = "5", .areaIndex = 2, .lineIndex = 5},
      {.area = "-1", .line = "-1", .areaIndex = 0, .lineIndex = 0},
      {.area = "", .line = "", .areaIndex = 0, .lineIndex = 0},
      {.area = "1", .line = nullptr, .areaIndex = 1, .lineIndex = 0},
      // the catalogue lost that area: first area, first line
      {.area = "9", .line = "1", .areaIndex = 0, .lineIndex = 0},
      {.area = "-4", .line = "1", .areaIndex = 0, .lineIndex = 0},
      {.area = "2", .line = "40", .areaIndex = 2, .lineIndex = 0},   // the area lost that line: its first line
      {.area = "abc", .line = "1", .areaIndex = 0, .lineIndex = 0},  // not numbers: no choice
      {.area = "2", .line = "x", .areaIndex = 2, .lineIndex = 0},
  };
  for (const auto& c : cases) {
    // A fresh world per case because the remembered values live in that world's registry.
    test::CatalogueWorld world;
    world.setCatalogue(kCatalogue);
    // A null pointer leaves the value unwritten, unlike an empty string, which is written.
    if (c.area) world.registry.remember("AREACombobox2", c.area);
    if (c.line) world.registry.remember("IPCombobox2", c.line);
    LineList lines;
    LineSelection f(world.ctx, lines, world.clipboard, {.decodeAddress = test::fakeDecode});
    f.loadAreas();
    MainControls& mc = world.ctx.main;
    EXPECT_EQ(mc.areaBox.itemIndex(), c.areaIndex) << (c.area ? c.area : "absent");
    // firstShowTitle is the area title the first show will click, the same index as the combo's.
    EXPECT_EQ(f.firstShowTitle, c.areaIndex);
    EXPECT_EQ(mc.areaBar.titles().size(), 4u);
    // First show clicks `firstShowTitle`: the area's lines are listed, the remembered line selected.
    f.areaTitleClick(f.firstShowTitle);
    EXPECT_EQ(mc.lineBox.itemIndex(), c.lineIndex) << (c.area ? c.area : "absent");
    EXPECT_TRUE(mc.areaBar.titles()[std::size_t(c.areaIndex)].bold);
    // Listed rows per area: 香港 gives 3 because HK-03 has no value, US gives 6 and 日本 gives 2.
    EXPECT_EQ(lines.count(), mc.areaBox.text() == "香港" ? 3 : (mc.areaBox.text() == "US" ? 6 : 2));
  }
}

TEST_F(LineSelectionTest, RememberedLineOnlyInTheRememberedArea) {
  w.registry.remember("AREACombobox2", "2");
  w.registry.remember("IPCombobox2", "5");
  form.loadAreas();
  form.areaTitleClick(form.firstShowTitle);
  // The user's pick of index 1 within US.
  m.lineBox.setItemIndex(1);  // the user picks another line
  form.areaTitleClick(1);
  // Area 1 shows its first line, JP-01.
  EXPECT_EQ(m.lineBox.text(), "JP-01");
  EXPECT_THAT(boldTitles(), ElementsAre(1));
  form.areaTitleClick(2);
  // Returning to area 2 selects the remembered index 5, US-06, again rather than the index the
  // user picked above.
  EXPECT_EQ(m.lineBox.text(), "US-06");
  // The list's focused row and the line label are not touched by an area click.
  EXPECT_FALSE(list.focused());
  EXPECT_EQ(m.connectedLineLabel.text(), "");
}

TEST_F(LineSelectionTest, UnopenableMachineKeyStillBuildsTheAreas) {
  test::CatalogueWorld locked;
  locked.setCatalogue(kCatalogue);
  LineList lines;
  LineSelection f(locked.ctx, lines, locked.clipboard, {.decodeAddress = test::fakeDecode});
  // The area is written before failAll is set, so the value exists but every read fails.
  locked.registry.remember("AREACombobox2", "2");
  locked.registry.failAll = true;
  f.loadAreas();  // the values read as absent: first area, first line
  EXPECT_EQ(locked.ctx.main.areaBar.titles().size(), 4u);
  EXPECT_EQ(f.firstShowTitle, 0);
  EXPECT_EQ(locked.ctx.main.areaBox.itemIndex(), 0);
  // With nothing read, area 2 opens on its first line, US-01.
  f.areaTitleClick(2);
  EXPECT_EQ(locked.ctx.main.lineBox.text(), "US-01");
  EXPECT_EQ(lines.count(), 6);
}

TEST_F(LineSelectionTest, RememberedChoiceOutOfRangeOrOfAnotherTypeFallsBackToTheFirstLine) {
  const std::string tenKilobytes(10 * 1024, '1');
  // Strings one past each end of the 32-bit int range, a 10 KB run of ones, and values of number
  // and binary type instead of string.
  const RegValue values[] = {RegValue::string("2147483648"), RegValue::string("-2147483649"),
                             RegValue::string(tenKilobytes), RegValue::number(2), RegValue::binary({2})};
  for (const RegValue& stored : values) {
    // Only the first 12 characters go into the trace so the 10 KB string does not flood the
    // failure output.
    SCOPED_TRACE(stored.type == RegType::String ? stored.str.substr(0, 12) : "not a string");
    for (const char* name : {"AREACombobox2", "IPCombobox2"}) {
      test::CatalogueWorld world;
      world.setCatalogue(kCatalogue);
      world.registry.remember("AREACombobox2", "2");
      world.registry.remember("IPCombobox2", "1");
      // Overwrites one of the two remembered values with the odd one, leaving the other valid.
      world.registry.writeValue(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", name, stored);
      LineList lines;
      LineSelection f(world.ctx, lines, world.clipboard, {.decodeAddress = test::fakeDecode});
      // The first show falls back to the first area when building the areas fails.
      try {
        f.loadAreas();
      } catch (const std::exception&) {
        // When loadAreas throws, reloadAreasKeepArea(0) rebuilds the areas on area 0, the fallback
        // the first show uses.
        f.reloadAreasKeepArea(0);
      }
      const int area = world.ctx.main.areaBox.itemIndex();
      // Area 0 after a fallback, area 2 when the remembered area was still read.
      EXPECT_TRUE(area == 0 || area == 2) << name;
      EXPECT_NO_THROW(f.areaTitleClick(area));
      // Whatever path was taken, the selected line index lies inside the combo.
      EXPECT_GE(world.ctx.main.lineBox.itemIndex(), 0) << name;
      EXPECT_LT(world.ctx.main.lineBox.itemIndex(), world.ctx.main.lineBox.count()) << name;
    }
  }
}

TEST_F(LineSelectionTest, CatalogueWithoutAreas) {
  w.setCatalogue("not an ini text");
  form.loadAreas();
  EXPECT_TRUE(m.areaBar.titles().empty());
  EXPECT_EQ(m.areaBox.count(), 0);
  // Text without sections builds no titles and leaves firstShowTitle at -1.
  EXPECT_EQ(form.firstShowTitle, -1);
  // Clicking title -1 must do nothing visible: no rows, an empty combo and no dialog.
  form.areaTitleClick(form.firstShowTitle);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m.lineBox.count(), 0);
  EXPECT_THAT(w.dialogs.log, IsEmpty());
}

TEST_F(LineSelectionTest, AreaChangesRefusedWhileBatchTesting) {
  form.loadAreas();
  form.areaTitleClick(0);
  // While batchTesting is set, each area change is refused with an information dialog in the
  // session's language, index 2 giving the English text.
  list.batchTesting = true;
  form.areaTitleClick(1);
  form.onAreaBoxChange();
  w.ctx.session.languageIndex = 2;
  form.areaTitleClick(2);
  EXPECT_THAT(w.dialogs.log, ElementsAre("information:请先关闭测速", "information:请先关闭测速",
                                          "information:please close bat speed"));
  // Rows, bold title and combo index stay as they were before the refused changes.
  EXPECT_THAT(rowNames(), ElementsAre("HK-01", "hk-02", "HK-04"));
  EXPECT_THAT(boldTitles(), ElementsAre(0));
  EXPECT_EQ(m.areaBox.itemIndex(), 0);
}

TEST_F(LineSelectionTest, CurrentLineFromTheFocusedRow) {
  form.loadAreas();
  form.areaTitleClick(0);
  struct Case {
    int languageIndex;
    const char* label;
  };
  // Each language index puts its own label prefix before the focused row's name.
  for (const Case& c : {Case{1, "当前节点：HK-04"}, Case{2, "Line:HK-04"}, Case{3, "[T]当前节点：HK-04"}}) {
    w.ctx.session.languageIndex = c.languageIndex;
    // Resetting the combo to index 0 first shows that the double click copies the focused row's
    // name into it.
    m.lineBox.setItemIndex(0);
    list.setFocusedIndex(2);
    form.onLineTableDoubleClick();
    EXPECT_EQ(m.lineBox.text(), "HK-04");
    EXPECT_EQ(m.connectedLineLabel.text(), c.label);
  }
  // With no focused row a click changes neither combo nor label.
  list.setFocused(std::nullopt);
  form.onLineTableClick();
  EXPECT_EQ(m.lineBox.itemIndex(), 0);
  EXPECT_EQ(m.connectedLineLabel.text(), "[T]当前节点：HK-04");  // left as it was
}

TEST_F(LineSelectionTest, MenuAndKeysActOnTheLineCombo) {
  form.loadAreas();
  form.areaTitleClick(0);
  m.lineBox.setItemIndex(1);
  // The focused row differs from the combo's selection so the test shows which of the two the menu
  // uses.
  list.setFocusedIndex(2);  // another row under the pointer
  // Copy name, ping and connect all take the line from the combo, hk-02, not from the focused
  // HK-04.
  form.onLineCopyNameItemClick();
  EXPECT_EQ(w.clipboard.text, "hk-02");
  form.onLinePingItemClick();
  form.onLineConnectItemClick();
  // Enter in the table connects; other keys such as 'a' do nothing.
  form.onLineTableKeyPress(13);
  form.onLineTableKeyPress('a');
  EXPECT_THAT(calls, ElementsAre("single test", "connect", "connect"));
}

TEST_F(LineSelectionTest, HeaderClickTogglesDirectionAlsoOnAnotherColumn) {
  form.loadAreas();
  form.areaTitleClick(0);
  // The sort starts on column 1 ascending; clicking column 0 toggles the direction to descending
  // instead of starting ascending.
  form.onLineTableHeaderClick(0);  // from column 1 ascending
  EXPECT_EQ(list.sortColumn(), 0);
  EXPECT_FALSE(list.ascending());
  // Descending by code units: lower-case hk-02 first, then HK-04 and HK-01.
  EXPECT_THAT(rowNames(), ElementsAre("hk-02", "HK-04", "HK-01"));
  // Another column again toggles, this time from descending to ascending.
  form.onLineTableHeaderClick(2);
  EXPECT_TRUE(list.ascending());
  EXPECT_THAT(rowNames(), ElementsAre("hk-02", "HK-01", "HK-04"));  // 9% < 80% < 100%
  // lineCellText gives a record's text for a column: the online rate for 2, the delay for 1.
  EXPECT_EQ(form.lineCellText(list.at(0).record, 2), "9%");
  EXPECT_EQ(form.lineCellText(list.at(0).record, 1), "NA");
}

TEST_F(LineSelectionTest, ProtocolLabelAndRouteChoice) {
  // The default language index gives the Chinese label; index 2 gives the English one.
  form.onPptpRadioClick();
  EXPECT_EQ(m.connectedProtocolLabel.text(), "模式: 模式一");
  w.ctx.session.languageIndex = 2;
  form.onPptpRadioClick();
  EXPECT_EQ(m.connectedProtocolLabel.text(), "Protocol: Mode one");
  form.onL2tpRadioClick();
  EXPECT_EQ(m.connectedProtocolLabel.text(), "Protocol: Mode two");

  // With no route type selected the change picks global routes; once index 1 is chosen,
  // selectRouteSet gets that item's text.
  form.onRouteTypeBoxChange();
  m.routeTypeBox.setItems({"全局加速", "游戏"});
  m.routeTypeBox.setItemIndex(1);
  form.onRouteTypeBoxChange();
  // No game selected: no callback.
  form.onGameBoxClick();  // nothing selected
  m.gameBox.setItems({"魔兽"});
  m.gameBox.setItemIndex(0);
  form.onGameBoxClick();
  EXPECT_THAT(calls, ElementsAre("global routes", "route set 游戏", "route set 魔兽"));
  // onGameBoxKeyPress takes the key by reference and clears it to 0.
  char key = 'x';
  form.onGameBoxKeyPress(key);
  EXPECT_EQ(key, 0);
}

}  // namespace
}  // namespace zq
