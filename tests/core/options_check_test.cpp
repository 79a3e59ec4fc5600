// The user options' checking rules and the flags saveOptions copies.
#include "core/options_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "core/convert.h"
#include "core/language.h"
#include "controls/main_controls.h"
#include "core/option_flags.h"
#include "core/session.h"
#include "support/fake_dialogs.h"
#include "support/recording_seams.h"

namespace zq {
namespace {

// The option controls a case sets, defaulting to a passing state: both boxes unticked, intervals
// 180 and 30, and hotkey F6.
struct Options {
  bool acl = false, redial = false;
  std::string autoChangeSecondsEdit = "180", redialSecondsEdit = "30", hotkey = "F6";
};

// Copies one case onto fresh controls; every other control keeps its default.
void apply(MainControls& m, const Options& o) {
  m.autoChangeCheck.setChecked(o.acl);
  m.redialCheck.setChecked(o.redial);
  m.autoChangeSecondsEdit.setText(o.autoChangeSecondsEdit);
  m.redialSecondsEdit.setText(o.redialSecondsEdit);
  m.hotkeyBox.setText(o.hotkey);
}

// Rules apply in this order: both automations ticked at once, an empty or under-30 change
// interval, an empty or under-15 redial interval, then an empty hotkey. Interval bounds are
// checked whether or not their box is ticked. The first failure ends the check, so the all-empty
// case reports only the conflict.
TEST(OptionsCheck, FirstFailingRule) {
  struct Case {
    Options options;
    std::optional<std::string> english;
  } cases[] = {
      {{}, std::nullopt},  // the defaults pass
      {{true, true, "", "", ""}, "Auto redial and Auto Change IP cannot simultaneously enabled"},
      {{false, false, ""}, "Interval can not be empty"},
      {{false, false, "29"}, "Interval Time cannot be less than 30 seconds"},  // checked while unticked too
      {{false, false, "30"}, std::nullopt},
      {{false, false, "180", ""}, "auto redial Interval can not be empty"},
      {{false, false, "180", "14"}, "auto redial Interval Time cannot be less than 15 seconds"},
      {{false, false, "180", "15"}, std::nullopt},
      {{false, false, "180", "30", ""}, "Hotkey can not be empty"},
      {{false, false, "180", "30", "F5"}, std::nullopt},  // unknown names are kept
  };
  Session session;
  // Index 2 is English's session number, so every message comes back in English and the marking
  // mapping goes unused.
  session.languageIndex = 2;
  // Its conversions come out prefixed with T:, as the Traditional check below shows, which tells
  // converted text apart from Simplified.
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  for (const auto& c : cases) {
    MainControls m;
    apply(m, c.options);
    EXPECT_EQ(checkOptions(m, texts), c.english) << c.options.autoChangeSecondsEdit << "/" << c.options.redialSecondsEdit;
  }
}

TEST(OptionsCheck, LanguagesAndConversionErrors) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  MainControls m;
  m.autoChangeSecondsEdit.setText("29");
  // A fresh session with index 0 gives Simplified text; switching to 3, Traditional, sends the
  // same text through the mapping.
  EXPECT_EQ(checkOptions(m, texts), "间隔时间不能小于30秒");
  session.languageIndex = 3;
  EXPECT_EQ(checkOptions(m, texts), "T:间隔时间不能小于30秒");

  // Text that is not a whole number is not a rule failure: checkOptions lets the ConvertError
  // escape, including for a lone blank and a decimal.
  for (const char* bad : {"abc", " ", "1.5"}) {
    m.autoChangeSecondsEdit.setText(bad);
    EXPECT_THROW(checkOptions(m, texts), ConvertError) << bad;
  }
  m.autoChangeSecondsEdit.setText("180");
  m.redialSecondsEdit.setText("x");
  try {
    checkOptions(m, texts);
    FAIL();
  } catch (const ConvertError& e) {
    // The redial interval is parsed as well once the change interval passes, and the error quotes
    // the offending text.
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

TEST(SaveOptions, CopiesFlagsAndTextsOnlyWhileTicked) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  FakeDialogs dialogs;
  OptionFlags flags;
  MainControls m;
  int stored = 0;
  OptionFlag hotkeyFlag = OptionFlag::Unset;
  // The first callback stands for writing the controls and is counted; the second records the
  // hotkey flag it is handed.
  OptionsStore store{[&](const MainControls&) { ++stored; }, [&](const OptionFlags& f) { hotkeyFlag = f.hotkeyFlag; }};

  m.autoChangeCheck.setChecked(true);
  m.autoChangeSecondsEdit.setText("200");
  m.hotkeyCheck.setChecked(true);
  m.hotkeyBox.setText("F5");
  m.localLockCheck.setChecked(true);
  m.redialSecondsEdit.setText("40");
  // Ticked boxes copy their texts into the flags. The redial box is unticked, so its 40 is not
  // copied, and the untouched clean box reads Off.
  ASSERT_TRUE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(hotkeyFlag, OptionFlag::On);
  EXPECT_EQ(flags.autoChangeFlag, OptionFlag::On);
  EXPECT_EQ(flags.autoChangeTime, "200");
  EXPECT_EQ(flags.hotkeyFlag, OptionFlag::On);
  EXPECT_EQ(flags.hotkeyName, "F5");
  EXPECT_EQ(flags.cleanIeFlag, OptionFlag::Off);
  EXPECT_EQ(flags.redialFlag, OptionFlag::Off);
  EXPECT_EQ(flags.redialTimeText, "");  // not ticked: not copied
  EXPECT_EQ(flags.stopLocalFlag, OptionFlag::On);

  // Unticking keeps the old interval text; a failed rule changes nothing.
  m.autoChangeCheck.setChecked(false);
  m.autoChangeSecondsEdit.setText("300");
  // Unticking turns the flag Off but leaves the last copied interval text in place.
  ASSERT_TRUE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(flags.autoChangeFlag, OptionFlag::Off);
  EXPECT_EQ(flags.autoChangeTime, "200");
  m.redialSecondsEdit.setText("3");
  // A failed rule shows exactly one warning in the session's language, Simplified here, and
  // returns false without calling the store, so stored stays at 2.
  EXPECT_FALSE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(stored, 2);
  ASSERT_EQ(dialogs.texts("warning").size(), 1u);
  EXPECT_EQ(dialogs.texts("warning")[0], "自动重拨间隔时间不能小于15秒");

  // A failing store still refreshes the flags.
  m.redialSecondsEdit.setText("30");
  m.redialCheck.setChecked(true);
  OptionsStore broken{[](const MainControls&) { throw std::runtime_error("registry"); }, {}};
  // The writer's exception must not escape saveOptions, which still reports success.
  EXPECT_TRUE(saveOptions(m, texts, dialogs, flags, broken));
  EXPECT_EQ(flags.redialFlag, OptionFlag::On);
  EXPECT_EQ(flags.redialTimeText, "30");
}

}  // namespace
}  // namespace zq
