// The service speaks the system code page: replies converted once on the way
// in, form values and the line list's user name encoded on the way out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ini_document.h"
#include "platform/posix/iconv_code_page.h"
#include "service/code_page_http.h"
#include "service/endpoints.h"
#include "service/page_charset.h"
#include "service/scramble.h"
#include "service_fixtures.h"

namespace zq {
namespace {

using testing_aids::RecordingHttp;
using ::testing::ElementsAre;
using ::testing::Pair;

// Requests pass through CodePageHttp to RecordingHttp, which hands out the queued replies and
// records each request in sent. CP936 is the code page for every conversion.
class CodePageHttpTest : public ::testing::Test {
 protected:
  IconvCodePage gbk{"CP936"};
  RecordingHttp raw;
  CodePageHttp http{raw, gbk};
  Session session;
};

TEST_F(CodePageHttpTest, ChineseAreaLineAndAccountTextsArriveAsUtf8) {
  session.mainHost = "n:1";
  session.viewStr = "0a1b2c3d";
  // Replies are queued in the order the calls below consume them: first the account check, then
  // the line list.
  raw.reply(gbk.fromUtf8("到期时间：2027-12-31"));
  raw.reply(gbk.fromUtf8("[香港]\r\n香港-智能=abc,98%,2,1|2,HK-0\r\n[日本]\r\nJP-01=def,9%,2,1|1,\r\n"));
  // The code-page reply arrives as UTF-8, so it compares equal to the UTF-8 literal.
  EXPECT_EQ(accountCheck(http, session, "demo", "demo123"), "到期时间：2027-12-31");
  IniDocument list = IniDocument::parse(downloadLineList(http, gbk, session, "demo"));
  EXPECT_THAT(list.sectionNames(), ElementsAre("香港", "日本"));
  EXPECT_EQ(list.value("香港", "香港-智能"), "abc,98%,2,1|2,HK-0");
}

TEST_F(CodePageHttpTest, AreaNameWithBytesTheCodePageLacksStillShows) {
  session.mainHost = "n:1";
  // The first section name holds bytes the code page cannot map. The conversion substitutes for
  // them, so the section and its one entry survive with a replacement in the name.
  raw.reply("[\xCF\xE3\xFF]\r\nHK-01=abc,98%,2,1|1,\r\n[" + gbk.fromUtf8("日本") + "]\r\nJP-01=def,9%,2,1|1,\r\n");
  IniDocument list = IniDocument::parse(downloadLineList(http, gbk, session, "demo"));
  EXPECT_THAT(list.sectionNames(), ElementsAre("香\xEF\xBF\xBD", "日本"));
  EXPECT_EQ(list.entryNames("香\xEF\xBF\xBD").size(), 1u);
}

TEST_F(CodePageHttpTest, FormValuesAndTheQueryUserGoOutInTheCodePage) {
  session.mainHost = "n:1";
  session.loginUser = "用户";
  accountCheck(http, session, "用户", "密码x");
  fetchLineList(http, gbk, session);
  // Exactly two requests are sent: the account-check form and the line-list query.
  ASSERT_EQ(raw.sent.size(), 2u);
  EXPECT_THAT(raw.sent[0].form,
              ElementsAre(Pair("UserID", gbk.fromUtf8("用户")), Pair("Upassword", gbk.fromUtf8("密码x"))));
  // viewuser carries the code-page bytes of loginUser, percent-encoded, not its UTF-8 bytes.
  EXPECT_THAT(raw.sent[1].url, ::testing::EndsWith("&&viewuser=%D3%C3%BB%A7"));
}

TEST_F(CodePageHttpTest, IssuedCredentialsAreCodePageText) {
  const DeploymentSettings d = demoDeployment();
  const std::string user = gbk.fromUtf8("线路用户");
  const std::string pass = gbk.fromUtf8("密码");
  // The reply joins the code-page user name base64-encoded twice, the first separator, and the
  // password encoded with encodeCredential.
  const std::string reply = base64Encode(base64Encode(user)) + d.separatorFirst + encodeCredential(pass, d, 1);
  IpcheckCredentials issued = readIpCheckReply(reply, d, "demo", "demo123", gbk);
  EXPECT_EQ(issued.kind, IpcheckCredentials::Kind::Issued);
  // readIpCheckReply converts the decoded code-page bytes to UTF-8 for both fields.
  EXPECT_EQ(issued.userName, "线路用户");
  EXPECT_EQ(issued.password, "密码");
  // When the user name follows the second separator instead, it still comes back as UTF-8.
  IpcheckCredentials second =
      readIpCheckReply("x" + d.separatorSecond + base64Encode(base64Encode(user)), d, "demo", "demo123", gbk);
  EXPECT_EQ(second.userName, "线路用户");
}

TEST(PageCharset, HeaderThenMetaElseNone) {
  struct Case {
    const char* contentType;
    const char* body;
    const char* charset;
  } cases[] = {
      {.contentType = "text/html; charset=GBK", .body = "<meta charset=\"utf-8\">", .charset = "gbk"},
      {.contentType = "text/html", .body = "<html><head><meta charset=\"UTF-8\"></head>", .charset = "utf-8"},
      {.contentType = "",
       .body = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">",
       .charset = "gb2312"},
      {.contentType = "text/html", .body = "<html><body>no declaration</body></html>", .charset = ""},
      {.contentType = "", .body = "<meta name=\"keywords\" content=\"vpn\">", .charset = ""},
  };
  // The Content-Type header wins over a meta element, and either meta form is recognised. The name
  // comes back lower case, and no declaration gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(declaredCharset(c.contentType, c.body), c.charset) << c.body;
  // A declaration beyond the first 1024 bytes does not count, as in browsers.
  EXPECT_EQ(declaredCharset("", std::string(1100, ' ') + "<meta charset=\"gbk\">"), "");
  // The spelling without a hyphen, in upper case, still counts as UTF-8.
  EXPECT_TRUE(isUtf8Charset("UTF8"));
  EXPECT_FALSE(isUtf8Charset("gbk"));
}

}  // namespace
}  // namespace zq
