// The user options in the settings store: what one run stores, the next run
// loads into the controls and the flags; a bad value costs only its option.
#include "core/user_options.h"

#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "sim_fixture.h"

namespace zq::apptest {
namespace {

struct Loaded {
  MainControls controls;
  OptionFlags flags;
  std::vector<std::string> hotkeyCalls;
};

std::unique_ptr<Loaded> load(SimFixture& sim) {
  auto l = std::make_unique<Loaded>();
  loadUserOptions(sim.registry(), sim.protection(), l->controls, l->flags,
                  [&l](const OptionFlags& f) { l->hotkeyCalls.push_back(f.hotkeyflag + ":" + f.hotkeyname); });
  return l;
}

TEST(UserOptions, SurviveARestartOfTheClient) {
  SimFixture sim;
  {
    MainControls m;
    m.aclcheck.setChecked(true);
    m.acltime.setText("240");
    m.shortcutkeycheck.setChecked(true);
    m.shortcutname.setText("HOME");
    m.acldelcheck.setChecked(true);
    m.redialtime.setText("45");
    m.stoplocalcheck.setChecked(true);
    storeUserOptions(sim.registry(), sim.protection(), m);
  }
  sim.restart();
  auto l = load(sim);
  const MainControls& m = l->controls;
  EXPECT_TRUE(m.aclcheck.checked());
  EXPECT_EQ(m.acltime.text(), "240");
  EXPECT_TRUE(m.shortcutkeycheck.checked());
  EXPECT_EQ(m.shortcutname.text(), "HOME");
  EXPECT_TRUE(m.acldelcheck.checked());
  EXPECT_FALSE(m.redialcheck.checked());
  EXPECT_EQ(m.redialtime.text(), "45");
  EXPECT_TRUE(m.stoplocalcheck.checked());

  const OptionFlags& f = l->flags;
  EXPECT_EQ(f.autochangeflag, "2");
  EXPECT_EQ(f.autochangetime, "240");
  EXPECT_EQ(f.hotkeyflag, "2");
  EXPECT_EQ(f.hotkeyname, "HOME");
  EXPECT_EQ(f.cleanieflag, "2");
  EXPECT_EQ(f.redialflag, "1");
  EXPECT_EQ(f.redialtimetext, "");  // not ticked: not copied
  EXPECT_EQ(f.stoplocalflag, "2");
  EXPECT_EQ(l->hotkeyCalls, (std::vector<std::string>{"2:HOME"}));
}

TEST(UserOptions, FirstStartKeepsTheDefaultsAndReleasesTheHotkey) {
  SimFixture sim;
  auto l = load(sim);
  EXPECT_EQ(l->controls.acltime.text(), "180");
  EXPECT_EQ(l->controls.redialtime.text(), "30");
  EXPECT_EQ(l->controls.shortcutname.text(), "F6");
  EXPECT_EQ(l->flags.autochangeflag, "1");
  EXPECT_EQ(l->flags.stoplocalflag, "1");
  EXPECT_EQ(l->hotkeyCalls, (std::vector<std::string>{"1:"}));
}

TEST(UserOptions, OnlyAutoChangeStoredUsesTheDefaultInterval) {
  SimFixture sim;
  SettingsKey(sim.registry(), sim.protection()).writeBool("aclcheck", true);
  auto l = load(sim);
  EXPECT_TRUE(l->controls.aclcheck.checked());
  EXPECT_EQ(l->flags.autochangeflag, "2");
  EXPECT_EQ(l->flags.autochangetime, "180");
}

TEST(UserOptions, AValueOfTheWrongTypeCostsOnlyItsOwnStep) {
  SimFixture sim;
  SettingsKey key(sim.registry(), sim.protection());
  key.writeString("aclcheck", "yes");         // a truth value stored as text
  sim.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, "acltime", RegValue::number(99));
  key.writeBool("redialcheck", true);
  key.writeString("redialtime", "20");
  auto l = load(sim);
  EXPECT_EQ(l->controls.acltime.text(), "180");
  EXPECT_FALSE(l->controls.aclcheck.checked());
  EXPECT_EQ(l->flags.autochangeflag, "");  // that step failed before setting it
  EXPECT_EQ(l->flags.redialflag, "2");
  EXPECT_EQ(l->flags.redialtimetext, "20");
  EXPECT_EQ(l->flags.cleanieflag, "1");
}

}  // namespace
}  // namespace zq::apptest
