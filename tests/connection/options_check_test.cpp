// The user options' checking rules and the flags saveOptions copies.
#include "core/options_check.h"

#include <gtest/gtest.h>

#include "core/convert.h"
#include "connection_fixture.h"
#include "support/recording_seams.h"

namespace zq::conntest {
namespace {

// The defaults, with both boxes unticked, intervals of 180 and 30 and hotkey F6, pass every rule.
// The case initialisers fill these fields in declaration order: acl, redial, acltime, redialtime,
// hotkey.
struct Options {
  bool acl = false, redial = false;
  std::string acltime = "180", redialtime = "30", hotkey = "F6";
};

void apply(MainControls& m, const Options& o) {
  m.aclcheck.setChecked(o.acl);
  m.redialcheck.setChecked(o.redial);
  m.acltime.setText(o.acltime);
  m.redialtime.setText(o.redialtime);
  m.shortcutname.setText(o.hotkey);
}

// checkOptions returns only the first failing rule's message. The second case shows this: all its
// texts are empty, yet it reports only the both-ticked rule. Interval minimums of 30 and 15
// seconds are checked even while their boxes are unticked, and language index 2 gives the English
// texts.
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
  session.langindex = 2;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  for (const auto& c : cases) {
    MainControls m;
    apply(m, c.options);
    EXPECT_EQ(checkOptions(m, texts), c.english) << c.options.acltime << "/" << c.options.redialtime;
  }
}

TEST(OptionsCheck, LanguagesAndConversionErrors) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  MainControls m;
  m.acltime.setText("29");
  // The default language gives the Chinese text, and language index 3 passes that text through the
  // mapping, which adds its marker.
  EXPECT_EQ(checkOptions(m, texts), "间隔时间不能小于30秒");
  session.langindex = 3;
  EXPECT_EQ(checkOptions(m, texts), "T:间隔时间不能小于30秒");

  // A text that is not an integer throws ConvertError instead of producing a rule message. This
  // covers letters, a blank and a decimal.
  for (const char* bad : {"abc", " ", "1.5"}) {
    m.acltime.setText(bad);
    EXPECT_THROW(checkOptions(m, texts), ConvertError) << bad;
  }
  m.acltime.setText("180");
  m.redialtime.setText("x");
  try {
    checkOptions(m, texts);
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
  }
}

// Saving writes "2" for a ticked box and "1" for an unticked one. An interval text is copied only
// while its box is ticked. The second store callback already sees the new hotkey flag, so the
// flags are set before it runs.
TEST(SaveOptions, CopiesFlagsAndTextsOnlyWhileTicked) {
  Session session;
  MarkingCharMapping mapping{"T:"};
  Texts texts(session, mapping);
  FakeDialogs dialogs;
  OptionFlags flags;
  MainControls m;
  int stored = 0;
  std::string hotkeyFlag;
  OptionsStore store{[&](const MainControls&) { ++stored; }, [&](const OptionFlags& f) { hotkeyFlag = f.hotkeyflag; }};

  m.aclcheck.setChecked(true);
  m.acltime.setText("200");
  m.shortcutkeycheck.setChecked(true);
  m.shortcutname.setText("F5");
  m.stoplocalcheck.setChecked(true);
  m.redialtime.setText("40");
  ASSERT_TRUE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(hotkeyFlag, "2");
  EXPECT_EQ(flags.autochangeflag, "2");
  EXPECT_EQ(flags.autochangetime, "200");
  EXPECT_EQ(flags.hotkeyflag, "2");
  EXPECT_EQ(flags.hotkeyname, "F5");
  EXPECT_EQ(flags.cleanieflag, "1");
  EXPECT_EQ(flags.redialflag, "1");
  EXPECT_EQ(flags.redialtimetext, "");  // not ticked: not copied
  EXPECT_EQ(flags.stoplocalflag, "2");

  // Unticking keeps the old interval text; a failed rule changes nothing.
  m.aclcheck.setChecked(false);
  m.acltime.setText("300");
  ASSERT_TRUE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(flags.autochangeflag, "1");
  EXPECT_EQ(flags.autochangetime, "200");
  m.redialtime.setText("3");
  // A failed rule stops before the store, so stored stays at 2. The warning comes in Chinese, the
  // default language.
  EXPECT_FALSE(saveOptions(m, texts, dialogs, flags, store));
  EXPECT_EQ(stored, 2);
  ASSERT_EQ(dialogs.texts("warning").size(), 1u);
  EXPECT_EQ(dialogs.texts("warning")[0], "自动重拨间隔时间不能小于15秒");

  // A failing store still refreshes the flags.
  m.redialtime.setText("30");
  m.redialcheck.setChecked(true);
  // The store throws, yet saveOptions still returns true, and the flags it set before the store
  // are kept.
  OptionsStore broken{[](const MainControls&) { throw std::runtime_error("registry"); }, {}};
  EXPECT_TRUE(saveOptions(m, texts, dialogs, flags, broken));
  EXPECT_EQ(flags.redialflag, "2");
  EXPECT_EQ(flags.redialtimetext, "30");
}

}  // namespace
}  // namespace zq::conntest
