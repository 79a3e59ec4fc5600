#include "core/text_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/language.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// The placeholders "{n}" of a text; a brace that starts none is reported as -1.
std::set<int> placeholders(std::string_view text) {
  std::set<int> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    const bool ok = i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '}';
    found.insert(ok ? text[i + 1] - '0' : -1);
  }
  return found;
}

TEST(TextTable, EveryRowHasAUniqueKeyAndEveryColumn) {
  std::set<std::string_view> keys;
  for (const TextRow& row : kTextTable) {
    SCOPED_TRACE(row.key);
    EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key";
    EXPECT_NE(row.key.find('.'), std::string_view::npos) << "keys are window.text";
    EXPECT_FALSE(row.simplified.empty());
    // A Chinese-only row has no English text; every other row has one.
    EXPECT_EQ(row.english.empty(), row.chineseOnly);
  }
}

TEST(TextTable, EveryColumnUsesTheSameValues) {
  for (const TextRow& row : kTextTable) {
    SCOPED_TRACE(row.key);
    const std::set<int> simplified = placeholders(row.simplified);
    EXPECT_FALSE(simplified.contains(-1)) << "a brace that is no placeholder";
    if (!simplified.empty()) {
      EXPECT_EQ(*simplified.rbegin(), static_cast<int>(simplified.size()) - 1) << "values numbered from 0";
    }
    if (!row.traditionalSource.empty()) {
      EXPECT_EQ(placeholders(row.traditionalSource), simplified);
    }
    // English may leave out a count its wording already says ("a network adapter").
    for (int n : placeholders(row.english)) EXPECT_TRUE(simplified.contains(n)) << n;
  }
}

class TextsTest : public ::testing::Test {
 protected:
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
  session.languageIndex = 0;  // before the login: Simplified
  EXPECT_EQ(Texts(session, *rig.p.charMapping).text("main.connectButton"), "启动连接");
}

TEST_F(TextsTest, ValuesAreFilledInBeforeTheConversion) {
  EXPECT_EQ(in(Language::English, "notices.defaultRouteReplaced", {"10.0.0.1", "192.168.1.1"}),
            "The computer is no longer on the network of gateway 10.0.0.1: the default route of the current network, "
            "through 192.168.1.1, was put back.");
  EXPECT_EQ(in(Language::Simplified, "notices.dialUpsNotEnded", {"岚鲸"}), "\r\n未能断开上次运行遗留的拨号连接：岚鲸。");
  EXPECT_EQ(in(Language::Traditional, "notices.dialUpsNotEnded", {"岚鲸"}), "\r\n未能斷開上次運行遺留的撥號連接：嵐鯨。");
  EXPECT_EQ(fillIn("{1}-{0}-{2}", {"a", "b"}), "b-a-{2}");
}

TEST_F(TextsTest, OwnTraditionalSourceAndChineseOnlyRows) {
  EXPECT_EQ(in(Language::Simplified, "connection.timeUsedUp"), "您的帐户使用时间已用过，请充值后再试");
  EXPECT_EQ(in(Language::Traditional, "connection.timeUsedUp"), "您的帳戶使用時間已用完，請充值後再試");
  const std::string hint = "此DNS拦截钓鱼、病毒、木马等网站  增强网银、证券、购物、游戏、隐私信息安全";
  EXPECT_EQ(in(Language::English, "dns.safeHint"), hint);
  EXPECT_EQ(in(Language::Simplified, "dns.safeHint"), hint);
  EXPECT_EQ(in(Language::Traditional, "dns.safeHint"), hint);
  EXPECT_EQ(in(Language::Traditional, "login.mainAccountExpired", {"用户"}), "用户名：用户  已过期");
}

}  // namespace
}  // namespace zq
