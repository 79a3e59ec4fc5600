// The service requests against the reference node on loopback, through libcurl.
#include "ref_node.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/curl/curl_http_client.h"
#include "platform/ini_document.h"
#include "platform/posix/iconv_code_page.h"
#include "service/code_page_http.h"
#include "service/digests.h"
#include "service/endpoints.h"
#include "service/page_charset.h"
#include "service/scramble.h"
#include "service/text_functions.h"
#include "service_fixtures.h"

namespace zq {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::Pair;
using refnode::FailureSwitch;
using refnode::NodeConfig;
using refnode::RefNode;

// Loads the demo node configuration from the source tree and throws with the loader's message on
// failure. A broken file then stops the test instead of giving an empty configuration.
NodeConfig demoConfig() {
  std::string error;
  auto c = NodeConfig::load(sourceDir() + "/deploy/demo-node.json", &error);
  if (!c) throw std::runtime_error("demo-node.json: " + error);
  return *c;
}

// Returns the first header whose name matches exactly, case included, or "<absent>" so a missing
// header compares as a plain string.
std::string header(const refnode::RequestRecord& r, const std::string& name) {
  for (const auto& [n, v] : r.headers)
    if (n == name) return v;
  return "<absent>";
}

// Fixture that starts a reference node for each test and points the session at it. It wraps curl
// in a client that converts between UTF-8 and the node's CP936 text.
class RefNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(node.start());
    session.mainHost = node.hostPort();
    session.spareHost = "127.0.0.1:1";  // nothing listens there
  }
  DeploymentSettings deployment = demoDeployment();
  // Members are built in declaration order: deployment exists before node uses it, and curl and
  // gbk exist before http wraps them.
  RefNode node{demoConfig(), deployment};
  CurlHttpClient curl;
  IconvCodePage gbk{"CP936"};  // the node's code page
  CodePageHttp http{curl, gbk};
  Session session;
};

// Walks the login path. It runs discovery, then account checks for good and bad credentials and
// for expired and used-up accounts. Last it fetches the line list in two languages and decodes the
// scrambled server addresses with the deployment settings.
TEST_F(RefNodeTest, LoginSequenceFromDiscoveryToTheDecodedLineList) {
  DiscoveryReply found = parseDiscovery(netCheck(http, node.hostPort()));
  EXPECT_EQ(found.userPeerIp, "127.0.0.1");
  EXPECT_EQ(found.latestVersion, "2020.5");
  EXPECT_EQ(found.updateFlag, "1");
  EXPECT_EQ(found.reportInterval, "300000");
  EXPECT_EQ(found.host, node.hostPort());

  struct Case {
    std::string user, pass, reply;
  };
  // Wrong passwords and unknown users both answer "error"; expired and used-up accounts answer
  // their own words.
  for (const auto& c : std::vector<Case>{{.user = "demo", .pass = "demo123", .reply = "到期时间：2027-12-31"},
                                         {.user = "demo", .pass = "wrong", .reply = "error"},
                                         {.user = "nobody", .pass = "demo123", .reply = "error"},
                                         {.user = "expired1", .pass = "demo123", .reply = "expire"},
                                         {.user = "useup1", .pass = "demo123", .reply = "useup"}})
    EXPECT_EQ(accountCheck(http, session, c.user, c.pass), c.reply) << c.user;
  // Language index 2 selects the _en variant, which answers with English text.
  session.languageIndex = 2;
  EXPECT_EQ(accountCheck(http, session, "demo", "demo123"), "Expires: 2027-12-31");

  session.languageIndex = 0;
  // viewStr is derived from the name and password; one built from a wrong password makes the node
  // refuse the list, as the empty reply at the end shows.
  session.viewStr = viewStrOf("demo", "demo123");
  session.loginUser = "demo";
  IniDocument list = IniDocument::parse(downloadLineList(http, gbk, session, "demo"));
  EXPECT_THAT(list.sectionNames(), ElementsAre("香港", "日本", "台湾", "美国", "新加坡"));
  EXPECT_EQ(list.entryNames("香港").size(), 9u);
  // Line values are comma separated. The first field is the encoded server address, and the fourth
  // field is itself split at "|".
  auto hk1 = splitFields(list.value("香港", "HK-01"), ",");
  EXPECT_EQ(decodeLineAddress(hk1[0], deployment), "203.0.113.11");
  EXPECT_EQ(hk1[2], "2");
  auto jp5 = splitFields(list.value("日本", "JP-05"), ",");
  EXPECT_EQ(decodeLineAddress(jp5[0], deployment), "203.0.113.25");
  EXPECT_EQ(splitFields(jp5[3], "|")[0], "2");
  auto smart = splitFields(list.value("香港", "香港-智能"), ",");
  EXPECT_EQ(splitFields(smart[3], "|")[1], "2");
  EXPECT_EQ(smart[4], "HK-0");
  EXPECT_EQ(decodeLineAddress(splitFields(list.value("新加坡", "SG-04"), ",")[0], deployment), "198.51.100.54");
  EXPECT_EQ(splitFields(list.value("新加坡", "SG-03"), ",")[3], "1");  // a line without a mode

  // fetchLineList uses the session's loginUser and the _en path, so the section names come back in
  // English.
  session.languageIndex = 2;
  EXPECT_THAT(IniDocument::parse(fetchLineList(http, gbk, session)).sectionNames(),
              ElementsAre("Hong Kong", "Japan", "Taiwan", "United States", "Singapore"));
  session.viewStr = viewStrOf("demo", "wrong");
  EXPECT_EQ(fetchLineList(http, gbk, session), "");
}

// Compares the raw curl client with the converting one to show the node's bytes are CP936. It also
// checks that a Chinese login name travels in that code page and is matched.
TEST_F(RefNodeTest, TheNodeSpeaksItsCodePageOnTheWire) {
  // Without conversion the bytes are GBK, not the UTF-8 the program shows.
  EXPECT_EQ(accountCheck(curl, session, "demo", "demo123"), gbk.fromUtf8("到期时间：2027-12-31"));
  HttpRequest page;
  page.url = serviceUrl(node.hostPort(), "/zelqonclient/news.htm");
  HttpResponse news = curl.send(page);
  EXPECT_EQ(news.contentType, "text/html; charset=GBK");
  // declaredCharset turns the header's GBK into the lower-case name gbk.
  EXPECT_EQ(declaredCharset(news.contentType, news.body), "gbk");
  EXPECT_THAT(gbk.toUtf8(news.body), ::testing::HasSubstr("新增日本、新加坡线路"));
  // A Chinese login name travels as GBK and is found.
  NodeConfig config = demoConfig();
  // The demo account is copied under a Chinese name before a second node starts. Both the form
  // post and the list query must then carry that name through the conversion.
  config.accounts["用户一"] = config.accounts.at("demo");
  RefNode chinese{config, deployment};
  ASSERT_TRUE(chinese.start());
  session.mainHost = chinese.hostPort();
  session.viewStr = viewStrOf("用户一", "demo123");
  EXPECT_EQ(accountCheck(http, session, "用户一", "demo123"), "到期时间：2027-12-31");
  EXPECT_FALSE(downloadLineList(http, gbk, session, "用户一").empty());
}

// Records what the node saw for a form post with reserved characters in the password and for a
// plain GET. The decoded form must equal the original, and each method must send its own headers.
TEST_F(RefNodeTest, HeadersAndFieldOrderAsTheNodeSawThem) {
  const std::string odd = "p&ss=w rd+中";
  accountCheck(http, session, "demo", odd);
  httpGet(http, serviceUrl(node.hostPort(), "/zelqonclient/news.htm"));
  auto seen = node.requests();
  ASSERT_EQ(seen.size(), 2u);

  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/sysadmin/useradmin/usercheckzelqon20205.php");
  EXPECT_THAT(seen[0].form, ElementsAre(Pair("UserID", "demo"), Pair("Upassword", odd)));
  EXPECT_EQ(header(seen[0], "Accept"), "text/html, */*");
  EXPECT_EQ(header(seen[0], "User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
  EXPECT_EQ(header(seen[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(header(seen[0], "Expect"), "<absent>");

  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_EQ(header(seen[1], "User-Agent"), "iisuser_class");
  // The GET sends no Accept header, unlike the post.
  EXPECT_EQ(header(seen[1], "Accept"), "<absent>");
}

// The node stalls 6000 ms without answering, longer than the 2000 ms read time-out. The post must
// give up after about 1900 to 3000 ms with ok false and an empty body.
TEST_F(RefNodeTest, AStalledNodeFailsWithinTheReadTimeOut) {
  node.setFailure("usercheck", FailureSwitch{FailureSwitch::Mode::None, 6000});
  auto started = std::chrono::steady_clock::now();
  PostReply reply = postForm(http, serviceUrl(node.hostPort(), "/sysadmin/useradmin/usercheckzelqon20205.php"),
                             {{"UserID", "demo"}, {"Upassword", "demo123"}}, 2000);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.body, "");
  EXPECT_GE(elapsed.count(), 1900);
  EXPECT_LT(elapsed.count(), 3000);  // time-out plus a margin for a busy machine
}

// A trickled answer outlasts a read time-out shorter than the stall and still
// arrives whole; with a count, only that many requests stall.
TEST_F(RefNodeTest, ATrickledAnswerOutlastsTheReadTimeOutAndTheCountLimitsTheStalls) {
  // A trickled 3000 ms stall limited to one request. The first call takes at least 2900 ms yet
  // succeeds whole; the second is not stalled and returns within 1000 ms.
  FailureSwitch slow{FailureSwitch::Mode::None, 3000};
  slow.trickle = true;
  slow.stallCount = 1;
  node.setFailure("usercheck", slow);
  auto check = [&] {
    const auto started = std::chrono::steady_clock::now();
    PostReply reply = postForm(http, serviceUrl(node.hostPort(), "/sysadmin/useradmin/usercheckzelqon20205.php"),
                               {{"UserID", "demo"}, {"Upassword", "demo123"}}, 2000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    return std::make_pair(reply, ms.count());
  };
  const auto [first, firstMs] = check();
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.body, "到期时间：2027-12-31");
  EXPECT_GE(firstMs, 2900);
  const auto [second, secondMs] = check();
  EXPECT_TRUE(second.ok);
  EXPECT_LT(secondMs, 1000);
}

// parseStallOption reads endpoint=milliseconds with an optional /count, and no count means 0. It
// refuses a missing name or value, a negative or non-numeric time, and a zero count. With true as
// the second argument, every accepted result has trickle set.
TEST(RefNodeStallOption, EndpointMillisecondsAndCount) {
  struct Case {
    const char* text;
    bool valid;
    const char* endpoint;
    int stallMs;
    int stallCount;
  };
  const Case cases[] = {
      {.text = "vpnlist=30000", .valid = true, .endpoint = "vpnlist", .stallMs = 30000, .stallCount = 0},
      {.text = "usercheck=30000/1", .valid = true, .endpoint = "usercheck", .stallMs = 30000, .stallCount = 1},
      {.text = "vpnlist", .valid = false},
      {.text = "=100", .valid = false},
      {.text = "vpnlist=-5", .valid = false},
      {.text = "vpnlist=10s", .valid = false},
      {.text = "vpnlist=100/0", .valid = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = refnode::parseStallOption(c.text, true);
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parsed->first, c.endpoint);
    EXPECT_EQ(parsed->second.stallMs, c.stallMs);
    EXPECT_EQ(parsed->second.stallCount, c.stallCount);
    EXPECT_TRUE(parsed->second.trickle);
  }
}

// In redirect mode the node answers with a redirect. The GET follows it and returns the redirected
// body, but the form post does not follow and fails. The last request the node recorded is still
// the stop check itself.
TEST_F(RefNodeTest, RedirectsAreFollowedByGetsOnly) {
  node.setFailure("netcheck", FailureSwitch{FailureSwitch::Mode::Redirect, 0});
  EXPECT_EQ(netCheck(http, node.hostPort()), "redirected");
  node.setFailure("stopcheck", FailureSwitch{FailureSwitch::Mode::Redirect, 0});
  PostReply reply = postForm(http, serviceUrl(node.hostPort(), "/sysadmin/useradmin/stopcheckzelqon20205.php"), {});
  EXPECT_FALSE(reply.ok);
  EXPECT_THAT(node.requests().back().path, "/sysadmin/useradmin/stopcheckzelqon20205.php");
}

// An error status gives an empty IP check reply, and an empty 200 body gives ok true. A garbage
// reply comes through as HTML text, and an unknown page gives an empty string from httpGet.
TEST_F(RefNodeTest, ErrorStatusGarbageAndEmptyBodies) {
  node.setFailure("ipcheck", FailureSwitch{FailureSwitch::Mode::Http500, 0});
  EXPECT_EQ(ipCheck(http, node.hostPort(), "203.0.113.11", "demo", "demo123", checkCodeFor("demo", "demo123", deployment)),
            "");
  node.setFailure("statuscheck", FailureSwitch{FailureSwitch::Mode::Empty, 0});
  PostReply empty = postStatusReport(http, node.hostPort(), {});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.body, "");
  node.setFailure("netcheck", FailureSwitch{FailureSwitch::Mode::Garbage, 0});
  EXPECT_THAT(netCheck(http, node.hostPort()), ::testing::HasSubstr("<html>"));
  EXPECT_EQ(httpGet(http, serviceUrl(node.hostPort(), "/no/such/page")), "");
}

// Uses the raw client so byte counts stay exact. A truncated reply is not ok, and netCheck then
// returns empty. Random mode sends 1 MiB, and the other encoding is UTF-16LE with a two-byte byte
// order mark.
TEST_F(RefNodeTest, CutOffRandomAndUtf16Answers) {
  // The bytes as the node sends them, before any code page conversion.
  const std::string normal = netCheck(curl, node.hostPort());
  ASSERT_FALSE(normal.empty());
  HttpRequest get;
  get.url = serviceUrl(node.hostPort(), "/sysadmin/useradmin/netcheckzelqon20205.php");

  node.setFailure("netcheck", FailureSwitch{FailureSwitch::Mode::Truncated, 0});
  HttpResponse cut = curl.send(get);
  EXPECT_FALSE(cut.ok);  // the connection closed before the announced length
  EXPECT_EQ(netCheck(curl, node.hostPort()), "");

  node.setFailure("netcheck", FailureSwitch{FailureSwitch::Mode::RandomBytes, 0});
  EXPECT_EQ(netCheck(curl, node.hostPort()).size(), 1u << 20);

  node.setFailure("netcheck", FailureSwitch{FailureSwitch::Mode::OtherEncoding, 0});
  const std::string utf16 = netCheck(curl, node.hostPort());
  // Trace: an ASCII reply of n bytes becomes 2 + 2n bytes, FF FE followed by each character and a
  // zero byte.
  ASSERT_EQ(utf16.size(), 2 + 2 * normal.size());  // the reply is ASCII
  EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE", 2) + normal[0] + '\0');
}

// With two live nodes the account check stays on the primary. Once the primary answers 500, the
// retry reaches the spare, whose reply is returned and whose host becomes mainHost.
TEST(RefNodeFallback, AccountCheckMovesToTheSpareNodeWhenTheMainNodeFails) {
  DeploymentSettings deployment = demoDeployment();
  RefNode primary{demoConfig(), deployment}, spare{demoConfig(), deployment};
  ASSERT_TRUE(primary.start());
  ASSERT_TRUE(spare.start());
  CurlHttpClient curl;
  IconvCodePage gbk{"CP936"};
  CodePageHttp http{curl, gbk};
  Session session;
  session.mainHost = primary.hostPort();
  session.spareHost = spare.hostPort();

  EXPECT_EQ(accountCheck(http, session, "demo", "demo123"), "到期时间：2027-12-31");
  EXPECT_EQ(session.mainHost, primary.hostPort());
  EXPECT_TRUE(spare.requests().empty());

  primary.setFailure("usercheck", FailureSwitch{FailureSwitch::Mode::Http500, 0});
  // The wrong password draws "error" from the spare, so the fallback passes back whatever the
  // spare answers, not only successes.
  EXPECT_EQ(accountCheck(http, session, "demo", "wrong"), "error");
  EXPECT_EQ(session.mainHost, spare.hostPort());
  EXPECT_EQ(spare.requests().size(), 1u);

  // Both gone: empty reply, mainHost unchanged.
  spare.stop();
  // Swapping roles points mainHost at the stopped spare and spareHost at the primary, which still
  // answers 500, so both attempts fail.
  session.spareHost = primary.hostPort();
  session.mainHost = spare.hostPort();
  EXPECT_EQ(accountCheck(http, session, "demo", "demo123"), "");
  EXPECT_EQ(session.mainHost, spare.hostPort());
}

// The node's IP check answers per server address with one of three reply kinds, read back through
// readIpCheckReply. A check code whose first character is replaced by 0 is refused with "error".
TEST_F(RefNodeTest, LineQueryAnswersPerLineAndChecksTheCheckCode) {
  const std::string code = checkCodeFor("demo", "demo123", deployment);
  struct Case {
    std::string server;
    IpcheckCredentials::Kind kind;
    std::string user, pass;
  };
  using Kind = IpcheckCredentials::Kind;
  for (const auto& c : std::vector<Case>{
           {.server = "203.0.113.11", .kind = Kind::Issued, .user = "vpnuser01", .pass = "vpnpass01"},
           {.server = "203.0.113.35", .kind = Kind::Own, .user = "demo", .pass = "demo123"},
           {.server = "198.51.100.46", .kind = Kind::SecondSeparator, .user = "demo", .pass = "demo123"}}) {
    SCOPED_TRACE(c.server);
    std::string reply = ipCheck(http, node.hostPort(), c.server, "demo", "demo123", code);
    IpcheckCredentials creds = readIpCheckReply(reply, deployment, "demo", "demo123", gbk);
    EXPECT_EQ(creds.kind, c.kind);
    EXPECT_EQ(creds.userName, c.user);
    EXPECT_EQ(creds.password, c.pass);
  }
  EXPECT_EQ(ipCheck(http, node.hostPort(), "203.0.113.11", "demo", "demo123", "0" + code.substr(1)), "error");
  // The node records the form as received, so the altered check code shows in the last request.
  EXPECT_THAT(node.requests().back().form,
              ElementsAre(Pair("serverip", "203.0.113.11"), Pair("username", "demo"), Pair("Upassword", "demo123"),
                          Pair("checkcode", "0" + code.substr(1))));
}

// The account named crowded answers the too-many-computers marker, and the demo account answers
// with no marker.
TEST_F(RefNodeTest, StatusReportsAnswerTheAccountsMarker) {
  StatusReportFields f{"203.0.113.11", "127.0.0.1", "172.16.200.1", "id", "crowded", 1, 2, 4000};
  EXPECT_EQ(readStatusMarker(postStatusReport(http, node.hostPort(), f).body, deployment), StatusMarker::TooManyComputers);
  f.userName = "demo";
  PostReply plain = postStatusReport(http, node.hostPort(), f);
  EXPECT_TRUE(plain.ok);
  EXPECT_EQ(readStatusMarker(plain.body, deployment), StatusMarker::None);
}

// A wrong old password answers "1", mismatched new passwords answer "error" and a valid change
// answers "ok". After the change only the new password passes the account check.
TEST_F(RefNodeTest, PasswordChangeRepliesAndTakesEffect) {
  EXPECT_EQ(passwordChange(http, node.hostPort(), "demo", "wrong", "newpass1", "newpass1"), "1");
  EXPECT_EQ(passwordChange(http, node.hostPort(), "demo", "demo123", "newpass1", "newpass2"), "error");
  EXPECT_EQ(passwordChange(http, node.hostPort(), "demo", "demo123", "newpass1", "newpass1"), "ok");
  EXPECT_EQ(accountCheck(http, session, "demo", "newpass1"), "到期时间：2027-12-31");
  EXPECT_EQ(accountCheck(http, session, "demo", "demo123"), "error");
}

// The log file is set before any request, so seven requests give seven JSON lines: five pages, the
// stop report and the account check.
TEST_F(RefNodeTest, PagesAndTheRequestLogFile) {
  const std::string log = ::testing::TempDir() + "refnode_log.jsonl";
  std::remove(log.c_str());
  node.setLogFile(log);
  for (const char* page : {"/zelqonclient/top.htm", "/zelqonclient/maintop.htm", "/zelqonclient/news.htm",
                           "/zelqonclient/support.htm", "/product/index"})
    EXPECT_THAT(httpGet(http, serviceUrl(node.hostPort(), page)), ::testing::HasSubstr("<html>")) << page;
  postStopReport(http, node.hostPort(), {"s", "c", "u", "demo", 1, 2, 3});
  accountCheck(http, session, "demo", "secret-pass");
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 7u);
  // Form fields are logged as name-value pairs in the order sent.
  EXPECT_THAT(lines[5], ::testing::HasSubstr("\"form\":[[\"serverip\",\"s\"],[\"clientip\",\"c\"]"));
  EXPECT_THAT(lines[6], ::testing::HasSubstr("[\"UserID\",\"demo\"]"));
  // The user name is written to the log but the password value is left out.
  EXPECT_THAT(lines[6], Not(::testing::HasSubstr("secret-pass")));
}

// The language variants are the configured ones: a variant the configuration
// names answers in its own text; one it does not name is no endpoint.
TEST(RefNodeConfig, LanguageVariantsComeFromTheConfiguration) {
  std::string error;
  auto config = NodeConfig::parse(
      R"({"languages":["_jp"],"accounts":{"a":{"password":"p","text":"plain","text_jp":"jp","text_en":"en"}}})",
      &error);
  ASSERT_TRUE(config) << error;
  RefNode node{*config, demoDeployment()};
  ASSERT_TRUE(node.start());
  CurlHttpClient curl;
  // Posts straight through curl to the usercheck path with a suffix and appends the endpoint name
  // the node recorded. An unconfigured suffix therefore shows up as handled by the pages endpoint.
  auto check = [&](const std::string& variant) {
    HttpRequest request;
    request.method = HttpRequest::Method::PostForm;
    request.url = "http://" + node.hostPort() + kServicePath + "usercheckzelqon20205" + variant + ".php";
    request.form = {{"UserID", "a"}, {"Upassword", "p"}};
    const HttpResponse reply = curl.send(request);
    return reply.body + " from " + node.requests().back().endpoint;
  };
  EXPECT_EQ(check(""), "plain from usercheck");
  EXPECT_EQ(check("_jp"), "jp from usercheck");
  EXPECT_THAT(check("_en"), ::testing::EndsWith(" from pages"));  // not configured
}

// Each bad configuration must fail to parse, and its error must name the offending key or value; a
// language without a leading underscore is refused too.
TEST(RefNodeConfig, BadConfigurationsAreRefusedWithAReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "parse"},
      {R"({"accounts":{"a":{"password":"p","state":"frozen"}}})", "frozen"},
      {R"({"accounts":{"a":{"password":"p","statusmarker":"loud"}}})", "loud"},
      {R"({"areas":[{"name":"","lines":[]}]})", "area"},
      {R"({"areas":[{"name":"A","lines":[{"server":"1.2.3.4"}]}]})", "line"},
      {R"({"failures":{"ipcheck":{"mode":"explode"}}})", "explode"},
      {R"({"version":["x"]})", "version"},
      {R"({"codepage":"NO-SUCH-CODEPAGE"})", "NO-SUCH-CODEPAGE"},
      {R"({"languages":["en"]})", "en"},
  };
  for (const auto& [json, reason] : cases) {
    std::string error;
    EXPECT_FALSE(NodeConfig::parse(json, &error)) << json;
    EXPECT_THAT(error, ::testing::HasSubstr(reason)) << json;
  }
  // An empty object is accepted even when no error string is passed.
  EXPECT_TRUE(NodeConfig::parse("{}"));
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// A second node cannot start on a port the first holds, and stop may be called twice. After
// stopping, a new node can bind the freed port.
TEST(RefNodeLifecycle, ABusyPortIsReportedAndStopIsSafeTwice) {
  DeploymentSettings deployment = demoDeployment();
  refnode::RefNode first{refnode::NodeConfig{}, deployment}, second{refnode::NodeConfig{}, deployment};
  ASSERT_TRUE(first.start());
  // start with a port argument binds that port, and a busy port makes it return false.
  EXPECT_FALSE(second.start(first.port()));
  const auto port = first.port();
  first.stop();
  first.stop();
  // second never started, so its stop must also do no harm.
  second.stop();
  // Stopped means the port is free again.
  refnode::RefNode third{refnode::NodeConfig{}, deployment};
  EXPECT_TRUE(third.start(port));
  third.stop();
}

}  // namespace
}  // namespace zq
