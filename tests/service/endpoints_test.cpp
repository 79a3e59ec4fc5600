// Request shapes of every endpoint (against a recording client) and the reading
// of the replies.
#include "service/endpoints.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/posix/iconv_code_page.h"
#include "service/scramble.h"
#include "service_fixtures.h"

namespace zq {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using testing_aids::RecordingHttp;

// Checks what every form post shares: the POST-form method, the given URL, fixed Accept and
// User-Agent values, redirects off, and the endpoint's own read time-out in milliseconds.
void expectFormPost(const HttpRequest& r, const std::string& url, int timeoutMs) {
  EXPECT_EQ(r.method, HttpRequest::Method::PostForm);
  EXPECT_EQ(r.url, url);
  EXPECT_EQ(r.accept, "text/html, */*");
  EXPECT_EQ(r.userAgent, "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_FALSE(r.followRedirects);
  EXPECT_EQ(r.readTimeoutMs, timeoutMs);
}

// Sends one request through each of the four form endpoints to a recording client. For each it
// checks the URL, the time-out and the exact order of the form fields built from the arguments.
TEST(Endpoints, FormPostsCarryTheirFieldsInOrder) {
  RecordingHttp http;
  postStatusReport(http, "n:1",
                   {"203.0.113.11", "10.0.0.5", "172.16.200.3", "u1", "demo", 1234, 5678, 90000});
  // The online time is 4294967296 * 3, beyond 32-bit range, so the expected "12884901888" shows
  // the stop report formats it as a 64-bit number.
  postStopReport(http, "n:1", {"203.0.113.11", "10.0.0.5", "u1", "demo", 1, 2, 4294967296LL * 3});
  ipCheck(http, "n:1", "203.0.113.11", "demo", "demo123", "cc");
  passwordChange(http, "n:1", "demo", "old", "new123", "new123");
  // RecordingHttp keeps each request in sent, so four calls must leave exactly four entries, in
  // call order.
  ASSERT_EQ(http.sent.size(), 4u);

  expectFormPost(http.sent[0], "http://n:1/sysadmin/useradmin/statuscheckzelqon20205.php", 2000);
  EXPECT_THAT(http.sent[0].form,
              ElementsAre(Pair("serverip", "203.0.113.11"), Pair("userpeerip", "10.0.0.5"),
                          Pair("clientip", "172.16.200.3"), Pair("uniqueid", "u1"), Pair("username", "demo"),
                          Pair("xmitdata", "1234"), Pair("recvdata", "5678"), Pair("onlinetime", "90000")));
  expectFormPost(http.sent[1], "http://n:1/sysadmin/useradmin/stopcheckzelqon20205.php", 2000);
  // Unlike the status report, the stop report sends its second address under clientip and has no
  // userpeerip field.
  EXPECT_THAT(http.sent[1].form,
              ElementsAre(Pair("serverip", "203.0.113.11"), Pair("clientip", "10.0.0.5"), Pair("uniqueid", "u1"),
                          Pair("username", "demo"), Pair("xmitdata", "1"), Pair("recvdata", "2"),
                          Pair("onlinetime", "12884901888")));
  // The IP check is the only endpoint here with a 4000 ms read time-out; the other three use 2000.
  expectFormPost(http.sent[2], "http://n:1/sysadmin/useradmin/ipcheckzelqon20205.php", 4000);
  EXPECT_THAT(http.sent[2].form, ElementsAre(Pair("serverip", "203.0.113.11"), Pair("username", "demo"),
                                             Pair("Upassword", "demo123"), Pair("checkcode", "cc")));
  expectFormPost(http.sent[3], "http://n:1/sysadmin/useradmin/mypass_savezelqon20205.php", 2000);
  EXPECT_THAT(http.sent[3].form, ElementsAre(Pair("UserID", "demo"), Pair("Upassword", "old"),
                                             Pair("Upassword1", "new123"), Pair("Upassword2", "new123")));
}

// A failed post, with or without a status code, gives an empty body from ipCheck and ok false from
// postStatusReport. A successful empty reply keeps ok true, so only ok tells a failure from an
// empty answer.
TEST(Endpoints, FailedPostsGiveAnEmptyReply) {
  RecordingHttp http;
  // Each queued outcome answers one request, in the order queued; the fallback cases below rely on
  // this.
  http.fail(500);
  EXPECT_EQ(ipCheck(http, "n:1", "s", "u", "p", "c"), "");
  http.fail();
  PostReply r = postStatusReport(http, "n:1", {});
  EXPECT_FALSE(r.ok);
  http.reply("");
  EXPECT_TRUE(postStatusReport(http, "n:1", {}).ok);  // an empty answer is still an answer
}

// Three cases for accountCheck. The language index picks the path suffix, and a failed first post
// is retried with the same form at the spare host. Only a successful retry makes the spare the new
// main host.
TEST(Endpoints, AccountCheckUsesTheLanguageVariantAndFallsBackToTheSpareHost) {
  struct Case {
    int languageIndex;
    bool firstFails, secondFails;
    std::string reply, mainhostAfter, path;
  };
  const std::vector<Case> cases = {
      {.languageIndex = 0,
       .firstFails = false,
       .secondFails = false,
       .reply = "到期时间：2027-12-31",
       .mainhostAfter = "main:1",
       .path = "usercheckzelqon20205.php"},
      {.languageIndex = 2,
       .firstFails = true,
       .secondFails = false,
       .reply = "error",
       .mainhostAfter = "spare:2",
       .path = "usercheckzelqon20205_en.php"},
      {.languageIndex = 3,
       .firstFails = true,
       .secondFails = true,
       .reply = "",
       .mainhostAfter = "main:1",
       .path = "usercheckzelqon20205_tw.php"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.languageIndex);
    RecordingHttp http;
    Session s;
    // Index 0 uses the bare path, index 2 appends _en and index 3 appends _tw before .php.
    s.languageIndex = c.languageIndex;
    s.mainHost = "main:1";
    s.spareHost = "spare:2";
    // Queues a single success, or a failure followed by the second outcome, which the spare host
    // receives.
    if (!c.firstFails) {
      http.reply(c.reply);
    } else {
      http.fail();
      if (c.secondFails) http.fail(); else http.reply(c.reply);
    }
    EXPECT_EQ(accountCheck(http, s, "demo", "demo123"), c.reply);
    // In the third case both hosts fail, so mainHost stays "main:1"; only a reply from the spare
    // moves it.
    EXPECT_EQ(s.mainHost, c.mainhostAfter);
    // The spare is asked only after the main host fails, so a first success leaves exactly one
    // request.
    ASSERT_EQ(http.sent.size(), c.firstFails ? 2u : 1u);
    expectFormPost(http.sent[0], "http://main:1/sysadmin/useradmin/" + c.path, 2000);
    EXPECT_THAT(http.sent[0].form, ElementsAre(Pair("UserID", "demo"), Pair("Upassword", "demo123")));
    if (c.firstFails) {
      EXPECT_EQ(http.sent[1].url, "http://spare:2/sysadmin/useradmin/" + c.path);
      // The retry reuses the identical UserID/Upassword form.
      EXPECT_EQ(http.sent[1].form, http.sent[0].form);
    }
  }
}

// Covers both line-list GETs. downloadLineList percent-encodes the given user name through the
// code page, and fetchLineList sends the session's loginUser. Both take the language suffix from
// languageIndex and viewstr from the session.
TEST(Endpoints, LineListGetsUseTheExactQueryAndEncodeTheUserName) {
  RecordingHttp http;
  IconvCodePage utf8("UTF-8");
  Session s;
  s.mainHost = "n:1";
  s.viewStr = "0a1b2c3d";
  s.loginUser = "demo";
  s.languageIndex = 2;
  http.reply("[a]\n");
  // "we ird&x=1" becomes we%20ird%26x%3D1, so the space, the ampersand and the equals sign cannot
  // end the viewuser value or add query fields.
  EXPECT_EQ(downloadLineList(http, utf8, s, "we ird&x=1"), "[a]\n");
  http.fail();
  EXPECT_EQ(fetchLineList(http, utf8, s), "");
  ASSERT_EQ(http.sent.size(), 2u);
  // The doubled ampersand between viewstr and viewuser is part of the exact query the test
  // expects.
  EXPECT_EQ(http.sent[0].url,
            "http://n:1/sysadmin/useradmin/vpnlistzelqon20205_en.php?viewstr=0a1b2c3d&&viewuser=we%20ird%26x%3D1");
  EXPECT_EQ(http.sent[1].url,
            "http://n:1/sysadmin/useradmin/flushvpnlistzelqon20205_en.php?viewstr=0a1b2c3d&&viewuser=demo");
  // The GETs differ from the form posts: a different User-Agent, redirects followed and a 30000 ms
  // read time-out.
  for (const auto& r : http.sent) {
    EXPECT_EQ(r.method, HttpRequest::Method::Get);
    EXPECT_EQ(r.userAgent, "iisuser_class");
    EXPECT_TRUE(r.followRedirects);
    EXPECT_EQ(r.readTimeoutMs, 30000);
  }
  // lineListPath builds the path alone, with no request. With language index 0 the page name has
  // no suffix.
  EXPECT_EQ(lineListPath(0, "v", "u", false), "/sysadmin/useradmin/vpnlistzelqon20205.php?viewstr=v&&viewuser=u");
}

// parseDiscovery cuts the body at "|" and then cuts pieces at "-". The first piece gives the two
// addresses, and the second gives version, update flag and report interval. The third piece is the
// host, and the fourth, with surrounding parentheses removed, is the update URL.
TEST(Endpoints, DiscoveryRepliesAreCutIntoTheirFields) {
  struct Case {
    std::string body;
    DiscoveryReply expected;
  };
  const std::vector<Case> cases = {
      {.body = "1.2.3.4-5.6.7.8|2020.5-1-0-300000|main:80|(http://u/x.exe)|0",
       .expected = {.userPeerIp = "1.2.3.4",
                    .directIp = "5.6.7.8",
                    .latestVersion = "2020.5",
                    .updateFlag = "1",
                    .reportInterval = "300000",
                    .host = "main:80",
                    .updateUrl = "http://u/x.exe"}},
      {.body = "1.2.3.4-5.6.7.8|2020.5-1-0-300000|main:80",
       .expected = {.userPeerIp = "1.2.3.4",
                    .directIp = "5.6.7.8",
                    .latestVersion = "2020.5",
                    .updateFlag = "1",
                    .reportInterval = "300000",
                    .host = "main:80",
                    .updateUrl = ""}},
      // an empty field moves the later ones up
      {.body = "1.2.3.4-5.6.7.8||2020.5-1-0-300000|main:80|(u)",
       .expected = {.userPeerIp = "1.2.3.4",
                    .directIp = "5.6.7.8",
                    .latestVersion = "2020.5",
                    .updateFlag = "1",
                    .reportInterval = "300000",
                    .host = "main:80",
                    .updateUrl = "u"}},
      {.body = "1.2.3.4-5.6.7.8|2020.6-3-0-1000|h:1|http://u/y|0",
       .expected = {.userPeerIp = "1.2.3.4",
                    .directIp = "5.6.7.8",
                    .latestVersion = "2020.6",
                    .updateFlag = "3",
                    .reportInterval = "1000",
                    .host = "h:1",
                    .updateUrl = "http://u/y"}},
      {.body = "no separators here",
       .expected = {.userPeerIp = "no separators here",
                    .directIp = "",
                    .latestVersion = "",
                    .updateFlag = "",
                    .reportInterval = "",
                    .host = "",
                    .updateUrl = ""}},
      {.body = "", .expected = {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Trace of the first body: the third dash piece "0" and the trailing "|0" land in no field. A
    // body without a "|" puts the whole text in userPeerIp, and a missing fourth piece leaves
    // updateUrl empty.
    DiscoveryReply r = parseDiscovery(c.body);
    EXPECT_EQ(r.userPeerIp, c.expected.userPeerIp);
    EXPECT_EQ(r.directIp, c.expected.directIp);
    EXPECT_EQ(r.latestVersion, c.expected.latestVersion);
    EXPECT_EQ(r.updateFlag, c.expected.updateFlag);
    EXPECT_EQ(r.reportInterval, c.expected.reportInterval);
    EXPECT_EQ(r.host, c.expected.host);
    EXPECT_EQ(r.updateUrl, c.expected.updateUrl);
  }
}

// readStatusMarker returns a marker only when the whole reply equals one of the three deployment
// strings byte for byte. A trailing CRLF, a change of case or an empty reply gives None.
TEST(Endpoints, StatusRepliesAreComparedWholeAndCaseSensitive) {
  DeploymentSettings d = demoDeployment();
  EXPECT_EQ(readStatusMarker(d.markerTooManyComputers, d), StatusMarker::TooManyComputers);
  EXPECT_EQ(readStatusMarker(d.markerExpired, d), StatusMarker::Expired);
  EXPECT_EQ(readStatusMarker(d.markerUsedUp, d), StatusMarker::UsedUp);
  EXPECT_EQ(readStatusMarker(d.markerExpired + "\r\n", d), StatusMarker::None);
  std::string upper = d.markerUsedUp;
  // Casting to unsigned char before toupper keeps bytes above 127 from being passed as negative
  // values.
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(readStatusMarker(upper, d), StatusMarker::None);
  EXPECT_EQ(readStatusMarker("", d), StatusMarker::None);
}

// readIpCheckReply sorts a reply into Empty, Own, Issued or SecondSeparator. Own passes the login
// name and password through. Issued splits the reply at the first separator and decodes both
// halves. Any other reply is read at the second separator and keeps the login password.
TEST(Endpoints, IpcheckRepliesGiveTheDialCredentials) {
  IconvCodePage utf8("UTF-8");
  DeploymentSettings d = demoDeployment();
  // The issued user name is base64 applied twice, and the password is encoded with the deployment
  // settings. The expected plain values show the reader reverses both.
  const std::string user = base64Encode(base64Encode("vpnuser01"));
  const std::string pass = encodeCredential("vpnpass01", d);
  using Kind = IpcheckCredentials::Kind;
  struct Case {
    std::string reply;
    Kind kind;
    std::string userName, password;
    bool own;
  };
  const std::vector<Case> cases = {
      {.reply = "", .kind = Kind::Empty, .userName = "", .password = "", .own = false},
      {.reply = d.markerOwnCredentials, .kind = Kind::Own, .userName = "demo", .password = "demo123", .own = true},
      {.reply = user + d.separatorFirst + pass,
       .kind = Kind::Issued,
       .userName = "vpnuser01",
       .password = "vpnpass01",
       .own = false},
      {.reply = "x" + d.separatorSecond + user,
       .kind = Kind::SecondSeparator,
       .userName = "vpnuser01",
       .password = "demo123",
       .own = true},
      // starts with the first separator: its empty first piece is dropped, so the
      // second piece is empty and the reply is read at the second separator
      {.reply = d.separatorFirst + pass,
       .kind = Kind::SecondSeparator,
       .userName = "",
       .password = "demo123",
       .own = true},
      {.reply = d.separatorSecond + user,
       .kind = Kind::SecondSeparator,
       .userName = "",
       .password = "demo123",
       .own = true},
      {.reply = "error",
       .kind = Kind::SecondSeparator,
       .userName = "",
       .password = "demo123",
       .own = true},  // neither separator: user name empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The last two arguments are the login name and password. They appear in the result for the
    // Own kind, and the password alone for the SecondSeparator kind.
    IpcheckCredentials r = readIpCheckReply(c.reply, d, "demo", "demo123", utf8);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.userName, c.userName);
    EXPECT_EQ(r.password, c.password);
    // ownCredentials is true whenever the login password is returned, so SecondSeparator replies
    // count as own too.
    EXPECT_EQ(r.ownCredentials, c.own);
  }
}

}  // namespace
}  // namespace zq
