/*
 * Checks the text table and the per-language columns: unique window.text keys, a Simplified text
 * in every row, columns that match the table, and placeholders that agree across languages.
 * columnFault is also tried on a small table of its own, to show which fault it names for each
 * kind of bad column. Texts then resolves keys for a session's language. Values are filled in
 * before any Traditional conversion through the rig's character mapping.
 */
#include "core/text_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/language.h"
#include "core/languages.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// The placeholders "{n}" of a text; a brace that starts none is reported as -1.
std::set<int> placeholders(std::string_view text) {
  // Only single-digit placeholders are recognised: '{10}' counts as a stray brace and is reported
  // as -1.
  std::set<int> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    // The i + 2 bound keeps the lookahead inside the text, so a '{' among the last two characters
    // is stray.
    const bool ok = i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}';
    // For example, 'a{1}b{' gives {-1, 1}.
    found.insert(ok ? text[i + 1] - '0' : -1);
  }
  return found;
}

TEST(TextTable, EveryRowHasAUniqueKeyAndItsSimplifiedText) {
  std::set<std::string_view> keys;
  for (const TextRow& row : kTextTable) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key";
    // The key must contain a dot; where the dot sits is not checked.
    EXPECT_NE(row.key.find('.'), std::string_view::npos) << "keys are window.text";
    EXPECT_FALSE(row.simplified.empty());
  }
}

// The build stops on a column that does not match the table; this names the key.
TEST(TextColumns, EachMatchesTheTable) {
  for (const LanguageRow& language : kLanguages) {
    const ColumnFault fault = columnFault(kTextTable, language.texts);
    EXPECT_EQ(fault.problem, "") << language.boxItem << ": " << fault.key;
    // Chinese-only rows are exempt, since giving them a text in any column is itself a fault.
    if (!language.texts.complete) continue;
    for (const TextRow& row : kTextTable)
      if (!row.chineseOnly) EXPECT_FALSE(writtenText(language.language, row).empty()) << language.boxItem << ": " << row.key;
  }
}

TEST(TextColumns, AFaultyColumnIsNamedByItsKey) {
  // A tiny table of its own, so each fault is shown in isolation; w.c is Chinese-only.
  constexpr TextRow table[] = {{"w.a", "甲"}, {"w.b", "乙"}, {"w.c", "丙", kChineseOnly}};
  constexpr ColumnText whole[] = {{"w.b", "B"}, {"w.a", "A"}};  // any order
  constexpr ColumnText missing[] = {{"w.a", "A"}};
  constexpr ColumnText unknown[] = {{"w.a", "A"}, {"w.b", "B"}, {"w.d", "D"}};
  constexpr ColumnText twice[] = {{"w.a", "A"}, {"w.b", "B"}, {"w.a", "A2"}};
  // Giving a Chinese-only row a text is a fault even in a partial column.
  constexpr ColumnText chineseOnly[] = {{"w.a", "A"}, {"w.b", "B"}, {"w.c", "C"}};
  const struct {
    TextColumn column;
    std::string_view key;  // empty: sound
  } cases[] = {
      {{.texts = whole, .complete = true}, ""},
      {{.texts = missing, .complete = true}, "w.b"},
      {{.texts = missing}, ""},  // a partial column may leave rows to the Simplified text
      {{.texts = unknown}, "w.d"},
      {{.texts = twice}, "w.a"},
      {{.texts = chineseOnly}, "w.c"},
  };
  for (const auto& c : cases) {
    const ColumnFault fault = columnFault(table, c.column);
    // key names the faulty row, and problem is empty exactly when the column is sound.
    EXPECT_EQ(fault.key, c.key) << fault.problem;
    EXPECT_EQ(fault.problem.empty(), c.key.empty()) << c.key;
  }
}

TEST(TextTable, EveryColumnUsesTheSameValues) {
  for (const TextRow& row : kTextTable) {
    SCOPED_TRACE(row.key);
    const std::set<int> simplified = placeholders(row.simplified);
    EXPECT_FALSE(simplified.contains(-1)) << "a brace that is no placeholder";
    if (!simplified.empty()) {
      // Placeholders must be numbered 0 to n-1 with no gap: '{0}{2}' has largest 2 but only two
      // entries, so it fails.
      EXPECT_EQ(*simplified.rbegin(), static_cast<int>(simplified.size()) - 1) << "values numbered from 0";
    }
    for (const LanguageRow& language : kLanguages) {
      const std::set<int> own = placeholders(writtenText(language.language, row));
      // Converted columns must keep exactly the Simplified set; any other column may drop numbers
      // but never add one.
      if (language.texts.convertedToTraditional) {
        EXPECT_EQ(own, simplified) << language.boxItem;
        continue;
      }
      // English may leave out a count its wording already says ("a network adapter").
      for (int n : own) EXPECT_TRUE(simplified.contains(n)) << language.boxItem << ": " << n;
    }
  }
}

class TextsTest : public ::testing::Test {
 protected:
  // Sets the language on the shared session and builds a fresh Texts for each call, so every
  // lookup sees that language.
  std::string in(Language language, TextKey key, std::initializer_list<std::string_view> values = {}) {
    session.setLanguage(language);
    return Texts(session, *rig.p.charMapping).text(key, values);
  }
  testing::SimRig rig;
  Session session;
};

TEST_F(TextsTest, EachLanguageItsColumnTraditionalConverted) {
  EXPECT_EQ(in(Language::English, "main.connectButton"), "Connect");
  EXPECT_EQ(in(Language::Simplified, "main.connectButton"), "启动连接");
  EXPECT_EQ(in(Language::Traditional, "main.connectButton"), "啟動連接");
  // Index 0 matches no language's session number, yet the text still falls back to Simplified.
  session.languageIndex = 0;  // before the login: Simplified
  EXPECT_EQ(Texts(session, *rig.p.charMapping).text("main.connectButton"), "启动连接");
}

TEST_F(TextsTest, ValuesAreFilledInBeforeTheConversion) {
  EXPECT_EQ(in(Language::English, "notices.defaultRouteReplaced", {"10.0.0.1", "192.168.1.1"}),
            "The computer is no longer on the network of gateway 10.0.0.1: the default route of the current network, "
            "through 192.168.1.1, was put back.");
  EXPECT_EQ(in(Language::Simplified, "notices.dialUpsNotEnded", {"岚鲸"}), "\r\n未能断开上次运行遗留的拨号连接：岚鲸。");
  // The filled-in value is converted as well: the value itself comes back in traditional
  // characters.
  EXPECT_EQ(in(Language::Traditional, "notices.dialUpsNotEnded", {"岚鲸"}), "\r\n未能斷開上次運行遺留的撥號連接：嵐鯨。");
  // fillIn substitutes by number in any order and leaves a placeholder that has no value as it is.
  EXPECT_EQ(fillIn("{1}-{0}-{2}", {"a", "b"}), "b-a-{2}");
}

TEST_F(TextsTest, OwnTraditionalSourceAndChineseOnlyRows) {
  EXPECT_EQ(in(Language::Simplified, "connection.timeUsedUp"), "您的帐户使用时间已用过，请充值后再试");
  // Traditional uses the row's own source, whose wording differs from the Simplified text, not a
  // conversion of it.
  EXPECT_EQ(in(Language::Traditional, "connection.timeUsedUp"), "您的帳戶使用時間已用完，請充值後再試");
  const std::string hint = "此DNS拦截钓鱼、病毒、木马等网站  增强网银、证券、购物、游戏、隐私信息安全";
  // A Chinese-only row gives the same Simplified text in every language, unconverted even for
  // Traditional.
  EXPECT_EQ(in(Language::English, "dns.safeHint"), hint);
  EXPECT_EQ(in(Language::Simplified, "dns.safeHint"), hint);
  EXPECT_EQ(in(Language::Traditional, "dns.safeHint"), hint);
  // The Traditional result keeps simplified characters in both the text and the value, so this row
  // is not passed through the mapping.
  EXPECT_EQ(in(Language::Traditional, "login.mainAccountExpired", {"用户"}), "用户名：用户  已过期");
}

}  // namespace
}  // namespace zq
