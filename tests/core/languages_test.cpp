/*
 * Checks how each language maps to its numbers: the combo-box index, the value stored under
 * savelang, the session's language index and the service endpoint suffix. It also checks what
 * unknown numbers fall back to. Finally, it checks how the remembered language is read back from
 * the simulated registry.
 */
#include "core/languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/remembered_language.h"
#include "core/session.h"
#include "core/settings_store.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// What the outside sees: the box items, what "savelang" stores, the session's
// number and the service's endpoint variant.
TEST(Languages, BoxStoredAndSessionNumbersOfEachLanguage) {
  // Session numbers run one above box numbers, so box 0 and session 1 are both Simplified.
  const struct {
    int box;
    std::string_view stored;
    int session;
    std::string_view suffix;
    Language language;
  } cases[] = {
      {0, "0", 1, "", Language::Simplified},
      {1, "1", 2, "_en", Language::English},
      {2, "2", 3, "_tw", Language::Traditional},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(languageOfBoxIndex(c.box), c.language);
    EXPECT_EQ(storedLanguage(c.stored), c.language);
    EXPECT_EQ(languageOfStoredValue(c.stored), c.language);
    EXPECT_EQ(languageOfSessionIndex(c.session), c.language);
    EXPECT_EQ(boxIndexOf(c.language), c.box);
    EXPECT_EQ(sessionIndexOf(c.language), c.session);
    EXPECT_EQ(serviceSuffixOf(c.language), c.suffix);
  }
}

TEST(Languages, UnknownNumbersAreSimplified) {
  // Computed from kLanguages so the one-past cases stay out of range if languages are added.
  int pastBoxes = 0, pastSessions = 0;  // one past the largest number any language has
  for (const LanguageRow& row : kLanguages) {
    pastBoxes = std::max(pastBoxes, row.boxIndex + 1);
    pastSessions = std::max(pastSessions, row.sessionIndex + 1);
  }
  for (int box : {-1, pastBoxes, 99}) EXPECT_EQ(languageOfBoxIndex(box), Language::Simplified) << box;
  const std::string pastStored = std::to_string(pastBoxes);
  // A stored value must be a plain box number. Letters, a negative number, one past the last box
  // and a number too large for 32 bits all give nullopt, yet languageOfStoredValue still falls
  // back to Simplified.
  for (std::string_view stored : {std::string_view(""), std::string_view("x"), std::string_view("x1"),
                                  std::string_view(pastStored), std::string_view("-1"), std::string_view("2147483648")}) {
    EXPECT_EQ(storedLanguage(stored), std::nullopt) << stored;
    EXPECT_EQ(languageOfStoredValue(stored), Language::Simplified) << stored;
  }
  for (int session : {0, 1, pastSessions, -2}) EXPECT_EQ(languageOfSessionIndex(session), Language::Simplified) << session;
  Session fresh;
  // A default session reports Simplified even though its index 0 matches no language's session
  // number.
  EXPECT_EQ(fresh.language(), Language::Simplified);
  EXPECT_EQ(fresh.languageIndex, 0);  // untouched until the login sets it
}

TEST(Languages, EveryLanguageHasItsOwnNumbers) {
  std::set<int> boxes, sessions;
  for (const LanguageRow& row : kLanguages) {
    // A repeated number would make the reverse lookups ambiguous, so every insert must be new.
    EXPECT_TRUE(boxes.insert(row.boxIndex).second) << row.boxIndex;
    EXPECT_TRUE(sessions.insert(row.sessionIndex).second) << row.sessionIndex;
    Session s;
    s.setLanguage(row.language);
    EXPECT_EQ(s.language(), row.language);
  }
}

TEST(Languages, RememberedLanguageReadsTheStoredBoxIndex) {
  testing::SimRig rig(testing::kWindowsKeysMachine);
  // The result is a session number, not a box index: 1 is Simplified, and storing box 2 reads back
  // as 3, Traditional's session number.
  EXPECT_EQ(rememberedLanguageIndex(*rig.p.registry), 1);
  SettingsKey(*rig.p.registry, *rig.p.dataProtection).writeString("savelang", "2");
  EXPECT_EQ(rememberedLanguageIndex(*rig.p.registry), 3);
}

}  // namespace
}  // namespace zq
