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
                  [&l](const OptionFlags& f) { l->hotkeyCalls.push_back(std::string(textOf(f.hotkeyFlag)) + ":" + f.hotkeyName); });
  return l;
}

TEST(UserOptions, SurviveARestartOfTheClient) {
  SimFixture sim;
  {
    MainControls m;
    m.autoChangeCheck.setChecked(true);
    m.autoChangeSecondsEdit.setText("240");
    m.hotkeyCheck.setChecked(true);
    m.hotkeyBox.setText("HOME");
    m.cleanBrowserCheck.setChecked(true);
    m.redialSecondsEdit.setText("45");
    m.localLockCheck.setChecked(true);
    storeUserOptions(sim.registry(), sim.protection(), m);
  }
  sim.restart();
  auto l = load(sim);
  const MainControls& m = l->controls;
  EXPECT_TRUE(m.autoChangeCheck.checked());
  EXPECT_EQ(m.autoChangeSecondsEdit.text(), "240");
  EXPECT_TRUE(m.hotkeyCheck.checked());
  EXPECT_EQ(m.hotkeyBox.text(), "HOME");
  EXPECT_TRUE(m.cleanBrowserCheck.checked());
  EXPECT_FALSE(m.redialCheck.checked());
  EXPECT_EQ(m.redialSecondsEdit.text(), "45");
  EXPECT_TRUE(m.localLockCheck.checked());

  const OptionFlags& f = l->flags;
  EXPECT_EQ(f.autoChangeFlag, OptionFlag::On);
  EXPECT_EQ(f.autoChangeTime, "240");
  EXPECT_EQ(f.hotkeyFlag, OptionFlag::On);
  EXPECT_EQ(f.hotkeyName, "HOME");
  EXPECT_EQ(f.cleanIeFlag, OptionFlag::On);
  EXPECT_EQ(f.redialFlag, OptionFlag::Off);
  EXPECT_EQ(f.redialTimeText, "");  // not ticked: not copied
  EXPECT_EQ(f.stopLocalFlag, OptionFlag::On);
  EXPECT_EQ(l->hotkeyCalls, (std::vector<std::string>{"2:HOME"}));
}

TEST(UserOptions, FirstStartKeepsTheDefaultsAndReleasesTheHotkey) {
  SimFixture sim;
  auto l = load(sim);
  EXPECT_EQ(l->controls.autoChangeSecondsEdit.text(), "180");
  EXPECT_EQ(l->controls.redialSecondsEdit.text(), "30");
  EXPECT_EQ(l->controls.hotkeyBox.text(), "F6");
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::Off);
  EXPECT_EQ(l->flags.stopLocalFlag, OptionFlag::Off);
  EXPECT_EQ(l->hotkeyCalls, (std::vector<std::string>{"1:"}));
}

TEST(UserOptions, OnlyAutoChangeStoredUsesTheDefaultInterval) {
  SimFixture sim;
  SettingsKey(sim.registry(), sim.protection()).writeBool("aclcheck", true);
  auto l = load(sim);
  EXPECT_TRUE(l->controls.autoChangeCheck.checked());
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::On);
  EXPECT_EQ(l->flags.autoChangeTime, "180");
}

TEST(UserOptions, AValueOfTheWrongTypeCostsOnlyItsOwnStep) {
  SimFixture sim;
  SettingsKey key(sim.registry(), sim.protection());
  key.writeString("aclcheck", "yes");         // a truth value stored as text
  sim.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, "acltime", RegValue::number(99));
  key.writeBool("redialcheck", true);
  key.writeString("redialtime", "20");
  auto l = load(sim);
  EXPECT_EQ(l->controls.autoChangeSecondsEdit.text(), "180");
  EXPECT_FALSE(l->controls.autoChangeCheck.checked());
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::Unset);  // that step failed before setting it
  EXPECT_EQ(l->flags.redialFlag, OptionFlag::On);
  EXPECT_EQ(l->flags.redialTimeText, "20");
  EXPECT_EQ(l->flags.cleanIeFlag, OptionFlag::Off);
}

}  // namespace
}  // namespace zq::apptest
