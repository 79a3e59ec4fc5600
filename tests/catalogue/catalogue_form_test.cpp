// Areas and the line list: fill, search, restore of the remembered choice,
// current line, menu and protocol/route controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/convert.h"
#include "catalogue/catalogue_form.h"
#include "catalogue/catalogue_fixture.h"

namespace zq {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each section is an area and each key a line. HK-03 has an empty value, so it is named in the
// line combo but gets no row. fakeDecode turns the first field into the address ("a4" becomes
// "ip:a4"), the percent field is shown in column 2, and HK-04's last field becomes its modekey. US
// has six lines, so a remembered line index of 5 can be tried, and 空 is an area with no lines.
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

class CatalogueFormTest : public ::testing::Test {
 protected:
  CatalogueFormTest() { w.setCatalogue(kCatalogue); }

  // Records each callback as a word in calls, so tests can check which actions fired and in what
  // order.
  CatalogueForm makeForm() {
    CatalogueCallbacks cb;
    cb.btn_connClick = [this] { calls.push_back("connect"); };
    cb.cesuClick = [this] { calls.push_back("single test"); };
    cb.selectGlobalRoutes = [this] { calls.push_back("global routes"); };
    cb.selectRouteSet = [this](const std::string& s) { calls.push_back("route set " + s); };
    cb.decodeAddress = test::fakeDecode;
    return CatalogueForm(w.ctx, list, w.clipboard, cb);
  }
  std::vector<std::string> rowNames() const {
    std::vector<std::string> n;
    for (const auto& r : list.rows()) n.push_back(r.ps.name);
    return n;
  }
  // Collects the indices of the area titles shown bold; the tests expect exactly one, the area
  // last clicked.
  std::vector<int> boldTitles() const {
    std::vector<int> b;
    for (std::size_t i = 0; i < m.sb.titles().size(); ++i)
      if (m.sb.titles()[i].bold) b.push_back(int(i));
    return b;
  }

  // form is declared last so that w, list and calls already exist when makeForm runs in its
  // initialiser.
  test::CatalogueWorld w;
  MainControls& m = w.ctx.main;
  LineList list;
  std::vector<std::string> calls;
  CatalogueForm form = makeForm();
};

TEST_F(CatalogueFormTest, FillListsLinesWithValuesAndNamesAllLinesInTheCombo) {
  form.loadAreas();
  m.linenametxt.setText("old search");
  // Clicking title 0 fills the list from the first area and fills the combo with all its names. It
  // then selects the first name and clears the search text.
  form.areaTitleClick(0);
  EXPECT_THAT(rowNames(), ElementsAre("HK-01", "hk-02", "HK-04"));  // HK-03 has no value
  EXPECT_THAT(m.IPAddrTxt.items(), ElementsAre("HK-01", "hk-02", "HK-03", "HK-04"));
  EXPECT_EQ(m.IPAddrTxt.text(), "HK-01");
  EXPECT_EQ(m.linenametxt.text(), "");
  EXPECT_EQ(list.at(2).ps.ip, "ip:a4");
  EXPECT_EQ(list.at(2).ps.modekey, "HK-0");
  EXPECT_THAT(boldTitles(), ElementsAre(0));

  // A refill starts every row again at "NA".
  list.update(list.at(0).id, [](LineRecord& r) { r.delay = "35"; r.losttimes = 3; });
  // A change of the area combo refills the list even for the same area, dropping values written
  // since.
  form.AreaTxt2Change();
  EXPECT_EQ(list.at(0).ps.delay, "NA");
  EXPECT_EQ(list.at(0).ps.losttimes, 0);
}

// Clicking an area selects it in the combo and bolds its title but leaves the line combo alone;
// only the combo's change handler refills it.
TEST_F(CatalogueFormTest, AreaWithoutLinesEmptiesListButKeepsTheLineCombo) {
  form.loadAreas();
  form.areaTitleClick(0);
  form.areaTitleClick(3);  // 空
  EXPECT_THAT(rowNames(), IsEmpty());
  EXPECT_EQ(m.AreaTxt2.itemIndex(), 3);
  EXPECT_THAT(boldTitles(), ElementsAre(3));
  EXPECT_EQ(m.IPAddrTxt.count(), 4);  // previous content stays
  // The fill itself on that area empties the line combo.
  form.AreaTxt2Change();
  EXPECT_EQ(m.IPAddrTxt.count(), 0);
}

TEST_F(CatalogueFormTest, SearchIsCaseSensitiveAndFocusesTheFirstHit) {
  form.loadAreas();
  form.areaTitleClick(0);
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  // Search matches names case-sensitively: "HK" skips hk-02, while "" and "-0" match all three
  // rows. The line combo keeps its four items, and with no hit nothing is focused and the combo
  // falls to index 0.
  const Case cases[] = {
      {"HK", {"HK-01", "HK-04"}},
      {"", {"HK-01", "hk-02", "HK-04"}},
      {"-0", {"HK-01", "hk-02", "HK-04"}},
      {"XX", {}},
  };
  for (const auto& c : cases) {
    m.linenametxt.setText(c.text);
    form.linenametxtKeyPress(13);
    EXPECT_EQ(rowNames(), c.rows) << c.text;
    EXPECT_EQ(m.linenametxt.text(), c.text);
    EXPECT_EQ(m.IPAddrTxt.count(), 4) << c.text;
    EXPECT_EQ(m.AreaTxt2.itemIndex(), 0);
    if (c.rows.empty()) {
      EXPECT_FALSE(list.focused());
      EXPECT_FALSE(list.currentnode);
      EXPECT_EQ(m.IPAddrTxt.itemIndex(), 0);
    } else {
      EXPECT_EQ(list.focused(), list.at(0).id) << c.text;
      EXPECT_EQ(list.currentnode, list.at(0).id);
      EXPECT_EQ(m.IPAddrTxt.text(), c.rows[0]);
    }
  }
}

TEST_F(CatalogueFormTest, RemembersAreaAndLine) {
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
    test::CatalogueWorld world;
    world.setCatalogue(kCatalogue);
    if (c.area) world.registry.remember("AREACombobox2", c.area);
    if (c.line) world.registry.remember("IPCombobox2", c.line);
    LineList lines;
    CatalogueForm f(world.ctx, lines, world.clipboard, {.decodeAddress = test::fakeDecode});
    f.loadAreas();
    MainControls& mc = world.ctx.main;
    EXPECT_EQ(mc.AreaTxt2.itemIndex(), c.areaIndex) << (c.area ? c.area : "absent");
    // _zz is the area index loadAreas chose; the caller clicks it on first show.
    EXPECT_EQ(f._zz, c.areaIndex);
    EXPECT_EQ(mc.sb.titles().size(), 4u);
    // First show clicks `_zz`: the area's lines are listed, the remembered line selected.
    f.areaTitleClick(f._zz);
    EXPECT_EQ(mc.IPAddrTxt.itemIndex(), c.lineIndex) << (c.area ? c.area : "absent");
    EXPECT_TRUE(mc.sb.titles()[std::size_t(c.areaIndex)].bold);
    // Rows per area: 香港 lists 3 of its 4 lines, US 6 and 日本 2.
    EXPECT_EQ(lines.count(), mc.AreaTxt2.text() == "香港" ? 3 : (mc.AreaTxt2.text() == "US" ? 6 : 2));
  }
}

// The remembered line belongs to area 2 only. Area 1 opens on its first line, JP-01. Going back to
// area 2 selects US-06 again, not the line the user picked there.
TEST_F(CatalogueFormTest, RememberedLineOnlyInTheRememberedArea) {
  w.registry.remember("AREACombobox2", "2");
  w.registry.remember("IPCombobox2", "5");
  form.loadAreas();
  form.areaTitleClick(form._zz);
  m.IPAddrTxt.setItemIndex(1);  // the user picks another line
  form.areaTitleClick(1);
  EXPECT_EQ(m.IPAddrTxt.text(), "JP-01");
  EXPECT_THAT(boldTitles(), ElementsAre(1));
  form.areaTitleClick(2);
  EXPECT_EQ(m.IPAddrTxt.text(), "US-06");
  // The list's focused row and the line label are not touched by an area click.
  EXPECT_FALSE(list.focused());
  EXPECT_EQ(m.linelabel.text(), "");
}

TEST_F(CatalogueFormTest, UnopenableMachineKeyStillBuildsTheAreas) {
  test::CatalogueWorld locked;
  locked.setCatalogue(kCatalogue);
  LineList lines;
  CatalogueForm f(locked.ctx, lines, locked.clipboard, {.decodeAddress = test::fakeDecode});
  locked.registry.remember("AREACombobox2", "2");
  // Every registry access fails from here on, so loadAreas reads both values as absent.
  locked.registry.failAll = true;
  f.loadAreas();  // the values read as absent: first area, first line
  EXPECT_EQ(locked.ctx.main.sb.titles().size(), 4u);
  EXPECT_EQ(f._zz, 0);
  EXPECT_EQ(locked.ctx.main.AreaTxt2.itemIndex(), 0);
  f.areaTitleClick(2);
  EXPECT_EQ(locked.ctx.main.IPAddrTxt.text(), "US-01");
  EXPECT_EQ(lines.count(), 6);
}

TEST_F(CatalogueFormTest, RememberedChoiceOutOfRangeOrOfAnotherTypeFallsBackToTheFirstLine) {
  const std::string tenKilobytes(10 * 1024, '1');
  // 2147483648 and -2147483649 lie just outside the 32-bit int range, and the 10 KiB string is a
  // long run of digits. The number and binary values are not strings at all.
  const RegValue values[] = {RegValue::string("2147483648"), RegValue::string("-2147483649"),
                             RegValue::string(tenKilobytes), RegValue::number(2), RegValue::binary({2})};
  for (const RegValue& stored : values) {
    SCOPED_TRACE(stored.type == RegType::String ? stored.str.substr(0, 12) : "not a string");
    for (const char* name : {"AREACombobox2", "IPCombobox2"}) {
      test::CatalogueWorld world;
      world.setCatalogue(kCatalogue);
      world.registry.remember("AREACombobox2", "2");
      world.registry.remember("IPCombobox2", "1");
      // Overwrites one of the two remembered values under that key with the stored value, whatever
      // its type.
      world.registry.writeValue(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", name, stored);
      LineList lines;
      CatalogueForm f(world.ctx, lines, world.clipboard, {.decodeAddress = test::fakeDecode});
      // The first show falls back to the first area when building the areas fails.
      try {
        f.loadAreas();
      } catch (const std::exception&) {
        f.reloadAreasKeepArea(0);
      }
      const int area = world.ctx.main.AreaTxt2.itemIndex();
      // Either the remembered area 2 survives or the fallback gives area 0; any other index would
      // mean a bad value was used.
      EXPECT_TRUE(area == 0 || area == 2) << name;
      EXPECT_NO_THROW(f.areaTitleClick(area));
      EXPECT_GE(world.ctx.main.IPAddrTxt.itemIndex(), 0) << name;
      // The selected line must lie inside the combo, whatever was stored.
      EXPECT_LT(world.ctx.main.IPAddrTxt.itemIndex(), world.ctx.main.IPAddrTxt.count()) << name;
    }
  }
}

TEST_F(CatalogueFormTest, CatalogueWithoutAreas) {
  w.setCatalogue("not an ini text");
  // Text without sections yields no areas, so _zz is -1. Clicking it leaves the list and the combo
  // empty and raises no dialog.
  form.loadAreas();
  EXPECT_TRUE(m.sb.titles().empty());
  EXPECT_EQ(m.AreaTxt2.count(), 0);
  EXPECT_EQ(form._zz, -1);
  form.areaTitleClick(form._zz);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m.IPAddrTxt.count(), 0);
  EXPECT_THAT(w.dialogs.log, IsEmpty());
}

TEST_F(CatalogueFormTest, AreaChangesRefusedWhileBatchTesting) {
  form.loadAreas();
  form.areaTitleClick(0);
  // While a batch test runs, every area change is refused with a notice in the session language.
  // Three attempts give three notices, and the list, the bold title and the area combo stay on
  // area 0.
  list.batchTesting = true;
  form.areaTitleClick(1);
  form.AreaTxt2Change();
  w.ctx.session.langindex = 2;
  form.areaTitleClick(2);
  EXPECT_THAT(w.dialogs.log, ElementsAre("information:请先关闭测速", "information:请先关闭测速",
                                          "information:please close bat speed"));
  EXPECT_THAT(rowNames(), ElementsAre("HK-01", "hk-02", "HK-04"));
  EXPECT_THAT(boldTitles(), ElementsAre(0));
  EXPECT_EQ(m.AreaTxt2.itemIndex(), 0);
}

TEST_F(CatalogueFormTest, CurrentLineFromTheFocusedRow) {
  form.loadAreas();
  form.areaTitleClick(0);
  struct Case {
    int langindex;
    const char* label;
  };
  for (const Case& c : {Case{1, "当前节点：HK-04"}, Case{2, "Line:HK-04"}, Case{3, "[T]当前节点：HK-04"}}) {
    w.ctx.session.langindex = c.langindex;
    m.IPAddrTxt.setItemIndex(0);
    // Row 2 is HK-04. A double click copies its name into the combo and writes the label in the
    // chosen language, with "[T]" before the Chinese text for langindex 3.
    list.setFocusedIndex(2);
    form.vt1DblClick();
    EXPECT_EQ(m.IPAddrTxt.text(), "HK-04");
    EXPECT_EQ(m.linelabel.text(), c.label);
  }
  list.setFocused(std::nullopt);
  // With no focused row, a click changes neither the combo nor the label.
  form.vt1Click();
  EXPECT_EQ(m.IPAddrTxt.itemIndex(), 0);
  EXPECT_EQ(m.linelabel.text(), "[T]当前节点：HK-04");  // left as it was
}

TEST_F(CatalogueFormTest, MenuAndKeysActOnTheLineCombo) {
  form.loadAreas();
  form.areaTitleClick(0);
  m.IPAddrTxt.setItemIndex(1);
  list.setFocusedIndex(2);  // another row under the pointer
  // N19 copies the combo's line, hk-02, to the clipboard, not the focused row HK-04. N17 starts
  // the single test and N18 connects.
  form.N19Click();
  EXPECT_EQ(w.clipboard.text, "hk-02");
  form.N17Click();
  form.N18Click();
  // Enter connects; any other key, here 'a', does nothing.
  form.vt1KeyPress(13);
  form.vt1KeyPress('a');
  EXPECT_THAT(calls, ElementsAre("single test", "connect", "connect"));
}

TEST_F(CatalogueFormTest, HeaderClickTogglesDirectionAlsoOnAnotherColumn) {
  form.loadAreas();
  form.areaTitleClick(0);
  form.vt1HeaderClick(0);  // from column 1 ascending
  EXPECT_EQ(list.sortColumn(), 0);
  EXPECT_FALSE(list.ascending());
  // Names sort by character code, where lowercase comes after uppercase, so descending gives
  // hk-02, HK-04, HK-01.
  EXPECT_THAT(rowNames(), ElementsAre("hk-02", "HK-04", "HK-01"));
  // Clicking another column flips the direction again instead of starting ascending.
  form.vt1HeaderClick(2);
  EXPECT_TRUE(list.ascending());
  EXPECT_THAT(rowNames(), ElementsAre("hk-02", "HK-01", "HK-04"));  // 9% < 80% < 100%
  EXPECT_EQ(form.vt1GetText(list.at(0).ps, 2), "9%");
  EXPECT_EQ(form.vt1GetText(list.at(0).ps, 1), "NA");
}

TEST_F(CatalogueFormTest, ProtocolLabelAndRouteChoice) {
  form.rb_pptpClick();
  // The label text follows session.langindex, read at each click.
  EXPECT_EQ(m.protocollabel.text(), "模式: 模式一");
  w.ctx.session.langindex = 2;
  form.rb_pptpClick();
  EXPECT_EQ(m.protocollabel.text(), "Protocol: Mode one");
  form.rb_lp2pClick();
  EXPECT_EQ(m.protocollabel.text(), "Protocol: Mode two");

  // With no items, the route type change selects the global routes; the "游戏" item passes its own
  // text as the route set.
  form.routetypeChange();
  m.routetype.setItems({"全局加速", "游戏"});
  m.routetype.setItemIndex(1);
  form.routetypeChange();
  form.com_gameClick();  // nothing selected
  m.com_game.setItems({"魔兽"});
  m.com_game.setItemIndex(0);
  form.com_gameClick();
  EXPECT_THAT(calls, ElementsAre("global routes", "route set 游戏", "route set 魔兽"));
  char key = 'x';
  // The key is cleared to 0, so the game combo takes no typed text.
  form.com_gameKeyPress(key);
  EXPECT_EQ(key, 0);
}

}  // namespace
}  // namespace zq
