// The user options in the settings store: what one run stores, the next run
// loads into the controls and the flags; a bad value costs only its option.
#include "core/user_options.h"
#include "core/main_options.h"

#include <gtest/gtest.h>

#include "controls/main_option_rows.h"
#include "core/settings_store.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

struct Loaded {
  MainControls controls;
  OptionFlags flags;
  std::vector<std::string> hotkeyCalls;
};

std::unique_ptr<Loaded> load(SimRig& rig) {
  auto l = std::make_unique<Loaded>();
  loadUserOptions(*rig.p.registry, *rig.p.dataProtection, l->controls, l->flags,
                  [&l](const OptionFlags& f) { l->hotkeyCalls.push_back(std::string(textOf(f.hotkeyFlag)) + ":" + f.hotkeyName); });
  return l;
}

TEST(UserOptions, SurviveARestartOfTheClient) {
  SimRig rig(testing::kWindowsKeysMachine);
  {
    MainControls m;
    m.autoChangeCheck.setChecked(true);
    m.autoChangeSecondsEdit.setText("240");
    m.hotkeyCheck.setChecked(true);
    m.hotkeyBox.setText("HOME");
    m.cleanBrowserCheck.setChecked(true);
    m.redialSecondsEdit.setText("45");
    m.localLockCheck.setChecked(true);
    storeUserOptions(*rig.p.registry, *rig.p.dataProtection, m);
  }
  rig.restart();
  auto l = load(rig);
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
  SimRig rig(testing::kWindowsKeysMachine);
  auto l = load(rig);
  EXPECT_EQ(l->controls.autoChangeSecondsEdit.text(), "180");
  EXPECT_EQ(l->controls.redialSecondsEdit.text(), "30");
  EXPECT_EQ(l->controls.hotkeyBox.text(), "F6");
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::Off);
  EXPECT_EQ(l->flags.stopLocalFlag, OptionFlag::Off);
  EXPECT_EQ(l->hotkeyCalls, (std::vector<std::string>{"1:"}));
}

TEST(UserOptions, OnlyAutoChangeStoredUsesTheDefaultInterval) {
  SimRig rig(testing::kWindowsKeysMachine);
  SettingsKey(*rig.p.registry, *rig.p.dataProtection).writeBool("aclcheck", true);
  auto l = load(rig);
  EXPECT_TRUE(l->controls.autoChangeCheck.checked());
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::On);
  EXPECT_EQ(l->flags.autoChangeTime, "180");
}

TEST(UserOptions, AValueOfTheWrongTypeCostsOnlyItsOwnStep) {
  SimRig rig(testing::kWindowsKeysMachine);
  SettingsKey key(*rig.p.registry, *rig.p.dataProtection);
  key.writeString("aclcheck", "yes");         // a truth value stored as text
  rig.p.registry->writeValue(Hive::CurrentUser, SettingsKey::kPath, "acltime", RegValue::number(99));
  key.writeBool("redialcheck", true);
  key.writeString("redialtime", "20");
  auto l = load(rig);
  EXPECT_EQ(l->controls.autoChangeSecondsEdit.text(), "180");
  EXPECT_FALSE(l->controls.autoChangeCheck.checked());
  EXPECT_EQ(l->flags.autoChangeFlag, OptionFlag::Unset);  // that step failed before setting it
  EXPECT_EQ(l->flags.redialFlag, OptionFlag::On);
  EXPECT_EQ(l->flags.redialTimeText, "20");
  EXPECT_EQ(l->flags.cleanIeFlag, OptionFlag::Off);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace main_option_rows {

// Each option's box is stored as a truth value and its text as text, under
// settings of the per-user key: a row pointing at the wrong setting would
// store a box as text, or into the machine's key.
TEST(MainOptions, EachOptionIsStoredUnderSettingsOfItsKind) {
  for (const MainOption& option : mainOptions()) {
    SCOPED_TRACE(option.group);
    EXPECT_EQ(option.checkSetting.row().kind, StoredKind::Truth);
    EXPECT_EQ(option.checkSetting.row().key, SettingKeyOf::Settings);
    if (!option.text) continue;
    EXPECT_EQ(option.text->setting.row().kind, StoredKind::Text);
    EXPECT_EQ(option.text->setting.row().key, SettingKeyOf::Settings);
    EXPECT_EQ(option.text->shortRule.has_value(), option.text->minimum > 0);
  }
}

// The window shows each option on one row of its option group, in the same
// order: an option with a text beside its box, one without it alone. An
// option missing there would be loaded and stored but never shown.
TEST(MainOptions, EachOptionHasItsRowInTheWindow) {
  const std::vector<MainOption>& options = mainOptions();
  const std::vector<MainOptionRow>& rows = mainOptionRows();
  ASSERT_EQ(options.size(), rows.size());
  for (std::size_t i = 0; i < options.size(); ++i) {
    SCOPED_TRACE(options[i].group);
    EXPECT_TRUE(options[i].check == rows[i].check);
    EXPECT_EQ(options[i].text.has_value(), rows[i].shape.kind != OptionRowKind::check);
  }
}

}  // namespace main_option_rows
}  // namespace zq
