// Dial credentials by line mark, and every kind of line-query reply as the
// reference node gives it.
#include "connection/credentials.h"

#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace zq::conntest {
namespace {

// Only the exact marks "1", "3", "4" and "7" give fixed credentials; marks "3", "4" and "7" prefix
// the user with the radius realm. Anything else, including "34" or a leading space, gives none,
// meaning a line query is needed.
TEST(FixedCredentials, ByMark) {
  struct Case {
    const char* markNum;
    std::optional<DialCredentials> expected;
  } cases[] = {
      {"1", DialCredentials{"abc", "pw", true}},
      {"3", DialCredentials{"radiuszel03\\abc", "pw", true}},
      {"4", DialCredentials{"radiuszel04\\abc", "pw", true}},
      {"7", DialCredentials{"radiuszel07\\abc", "pw", true}},
      {"2", std::nullopt},
      {"", std::nullopt},
      {"8", std::nullopt},
      {"34", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = fixedCredentials(c.markNum, "abc", "pw");
    // An assertion, so expected is dereferenced below only when a value is present.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.markNum;
    if (!got) continue;
    EXPECT_EQ(got->userName, c.expected->userName);
    EXPECT_EQ(got->password, c.expected->password);
    EXPECT_EQ(got->ownCredentials, c.expected->ownCredentials);
  }
}

struct QueryCase {
  const char* name;
  const char* server;          // the node's line behaviour is chosen by address
  std::string user, password;  // "" when no dial follows
  // own is the expected ownCredentials flag; status is the expected label when no dial follows;
  // message is the one expected notice, or nullptr for none.
  bool own;
  std::string status;
  const char* message;
};

class LineQuery : public ::testing::TestWithParam<QueryCase> {};

// Mark "2" has no fixed credentials, so the click sends exactly one ipcheck, with its four form
// fields in this order. The address picks the node's behaviour.
TEST_P(LineQuery, ReplyDecidesTheCredentials) {
  const QueryCase& c = GetParam();
  ConnectionFixture f(true);
  f.setCatalogue({{"L", lineValue(f.deployment(), c.server, "2")}});
  f.connection->onConnectButtonClick();

  auto queries = f.nodeRequests("ipcheck");
  ASSERT_EQ(queries.size(), 1u);
  ASSERT_EQ(queries[0].form.size(), 4u);
  EXPECT_EQ(queries[0].form[0], (std::pair<std::string, std::string>{"serverip", c.server}));
  EXPECT_EQ(queries[0].form[1].first, "username");
  EXPECT_EQ(queries[0].form[2].first, "Upassword");
  EXPECT_EQ(queries[0].form[3].first, "checkcode");

  // When credentials are expected, advancing 2 s lets the dial finish. Otherwise the connect must
  // end before dialling, with no progress monitor and no entry left behind.
  if (!c.user.empty()) {
    EXPECT_EQ(f.ras->editor.userName, c.user);
    EXPECT_EQ(f.ras->editor.password, c.password);
    EXPECT_EQ(f.connection->session().ownCredentials, c.own);
    f.advance(2000);
    EXPECT_EQ(f.status(), "Connected");
  } else {
    EXPECT_TRUE(f.unlocked());
    EXPECT_FALSE(f.connectionTimers().dialProgressTimer.enabled());
    EXPECT_FALSE(f.entryExists());
    EXPECT_EQ(f.status(), c.status);
  }
  if (c.message) {
    ASSERT_EQ(f.dialogs.notices().size(), 1u);
    EXPECT_EQ(f.dialogs.notices()[0], c.message);
  } else {
    EXPECT_TRUE(f.dialogs.notices().empty());
  }
}

// Issued credentials replace the account's. The own marker and the second separator fall back to
// the account's credentials. An empty reply only sets the status, while garbage also raises a
// notice.
INSTANTIATE_TEST_SUITE_P(
    Replies, LineQuery,
    ::testing::Values(
        QueryCase{.name = "issued",
                  .server = "203.0.113.21",
                  .user = "vpnuser01",
                  .password = "vpnpass01",
                  .own = false,
                  .status = "",
                  .message = nullptr},
        QueryCase{.name = "ownMarker",
                  .server = "203.0.113.22",
                  .user = "demo",
                  .password = "demo123",
                  .own = true,
                  .status = "",
                  .message = nullptr},
        QueryCase{.name = "secondSeparator",
                  .server = "203.0.113.23",
                  .user = "demo",
                  .password = "demo123",
                  .own = true,
                  .status = "",
                  .message = nullptr},
        QueryCase{.name = "empty",
                  .server = "203.0.113.24",
                  .user = "",
                  .password = "",
                  .own = true,
                  .status = "network quality is poor, please try connecting again or try again later",
                  .message = nullptr},
        QueryCase{
            .name = "garbage",
            .server = "203.0.113.25",
            .user = "",
            .password = "",
            .own = true,
            .status = "Disconected",
            .message = "Unable to query the server line information, please try connecting again or try again later."}),
    [](const auto& info) { return std::string(info.param.name); });

// Marks "1" and "4" use fixed credentials; the second click on line B dials with the
// realm-prefixed name, and the node never gets a line query.
TEST(LineQuery, OwnAndRadiusMarksNeverAsk) {
  ConnectionFixture f(true);
  f.setCatalogue({{"A", lineValue(f.deployment(), ConnectionFixture::kGood, "1")},
                  {"B", lineValue(f.deployment(), ConnectionFixture::kGood, "4")}});
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.ras->editor.userName, "demo");
  f.selectLine("B");
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.ras->editor.userName, "radiuszel04\\demo");
  EXPECT_EQ(f.ras->editor.password, "demo123");
  EXPECT_TRUE(f.nodeRequests("ipcheck").empty());
}

// Mark "9" is not one of the fixed marks, so a query is made; with no listener it ends like an
// empty reply.
TEST(LineQuery, UnreachableNodeCountsAsEmptyReply) {
  ConnectionFixture f(true);
  f.ctx->session.mainHost = "127.0.0.1:9";  // nothing listens there
  f.setCatalogue({{"L", lineValue(f.deployment(), ConnectionFixture::kGood, "9")}});
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.status(), "network quality is poor, please try connecting again or try again later");
  EXPECT_TRUE(f.unlocked());
}

// A scripted reply with no node. The expectations: the user name comes from the piece after the
// second separator, while the password stays the account's own and the credentials count as own.
TEST(LineQuery, ReplyStartingWithTheFirstSeparatorFallsToTheSecond) {
  ConnectionFixture f;
  const auto& d = f.deployment();
  f.setCatalogue({{"L", lineValue(d, ConnectionFixture::kGood, "2")}});
  // The empty first piece is dropped, so the second piece reads empty.
  f.scripted.ipcheckReplies.push_back(d.separatorFirst + base64Encode(base64Encode("x")) + d.separatorSecond +
                                      base64Encode(base64Encode("vpnuser01")));
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.ras->editor.userName, "vpnuser01");
  EXPECT_EQ(f.ras->editor.password, "demo123");
  EXPECT_TRUE(f.connection->session().ownCredentials);
}

}  // namespace
}  // namespace zq::conntest
