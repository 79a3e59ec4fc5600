#include "app/login_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::NodeUnderTest;
using logintest::NoticeAnswer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const char* kNetworkPoorZh = "服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试";

void typeLogin(LoginRun& run, const std::string& user, const std::string& pass, int langIndex = 0,
               bool remember = false) {
  run.form->controls.lang.setItemIndex(langIndex);
  run.form->langChange();
  run.form->controls.edt_user.setText(user);
  run.form->controls.edt_pass.setText(pass);
  run.form->controls.chkpass.setChecked(remember);
}

struct AccountCase {
  const char* name;
  const char* user;
  int langIndex;
  bool emptyReply;
  bool loginok;
  const char* box;        // the one box shown, "" for none, nullptr: not checked
  const char* userlabel;  // main window labels after success
  const char* localiplabel;
};

TEST(Login, AccountCheckRepliesAgainstTheReferenceNode) {
  const AccountCase cases[] = {
      {.name = "ok",
       .user = "demo",
       .langIndex = 0,
       .emptyReply = false,
       .loginok = true,
       .box = "",
       .userlabel = "用户名：demo  到期时间：2027-12-31",
       .localiplabel = "本地IP为：127.0.0.1"},
      {.name = "ok-english",
       .user = "demo",
       .langIndex = 1,
       .emptyReply = false,
       .loginok = true,
       .box = "",
       .userlabel = "UserName：demo  Expires: 2027-12-31",
       .localiplabel = "Local IP：127.0.0.1"},
      {.name = "error",
       .user = "nobody",
       .langIndex = 0,
       .emptyReply = false,
       .loginok = false,
       .box = "message:用户名或密码错误",
       .userlabel = "",
       .localiplabel = ""},
      {.name = "error-english",
       .user = "nobody",
       .langIndex = 1,
       .emptyReply = false,
       .loginok = false,
       .box = "message:The user name or password is incorrect",
       .userlabel = "",
       .localiplabel = ""},
      {.name = "expire",
       .user = "expired1",
       .langIndex = 0,
       .emptyReply = false,
       .loginok = true,
       .box = "message:此帐户已过期，请及时充值后才能使用此功能",
       .userlabel = "用户名：expired1  已过期",
       .localiplabel = "本地IP为：127.0.0.1"},
      {.name = "expire-english",
       .user = "expired1",
       .langIndex = 1,
       .emptyReply = false,
       .loginok = true,
       .box = "message:This account has expired, please recharge in time to use",
       .userlabel = "用户名：expired1  已过期",
       .localiplabel = "Local IP：127.0.0.1"},
      {.name = "expire-traditional",
       .user = "expired1",
       .langIndex = 2,
       .emptyReply = false,
       .loginok = true,
       .box = nullptr,
       .userlabel = "用户名：expired1  已过期",
       .localiplabel = "本地IP為：127.0.0.1"},
      {.name = "useup",
       .user = "useup1",
       .langIndex = 0,
       .emptyReply = false,
       .loginok = false,
       .box = "message:此帐户免费测试时间已经用完，请注册正式帐户",
       .userlabel = "",
       .localiplabel = ""},
      {.name = "empty",
       .user = "demo",
       .langIndex = 0,
       .emptyReply = true,
       .loginok = false,
       .box = "",
       .userlabel = "",
       .localiplabel = ""},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    NodeUnderTest node;
    if (c.emptyReply) node.node.setFailure("usercheck", {refnode::FailureSwitch::Mode::Empty, 0});
    TempMachineFile file;
    LoginRun run(file, node.deployment);
    run.form->FormCreate();
    typeLogin(run, c.user, "demo123", c.langIndex);
    run.form->btn_loginClick();

    Session& s = run.ctx.session;
    EXPECT_EQ(s.loginok, c.loginok);
    EXPECT_EQ(run.closes, c.loginok ? 1 : 0);
    if (c.emptyReply) {
      EXPECT_THAT(run.dialogs.log, ElementsAre(std::string("message:") + kNetworkPoorZh));
      EXPECT_FALSE(run.form->controls.Label3.visible());
    } else if (!c.box) {
      EXPECT_EQ(run.dialogs.log.size(), 1u);
    } else if (std::string(c.box).empty()) {
      EXPECT_THAT(run.dialogs.log, IsEmpty());
    } else {
      ASSERT_THAT(run.dialogs.log, ElementsAre(c.box));
      EXPECT_EQ("message:" + run.form->controls.Label3.text(), c.box);
    }
    if (!c.loginok) {
      EXPECT_GT(run.form->controls.edt_user.focusRequests(), 0);
      EXPECT_EQ(s.loginuser, "");
      EXPECT_TRUE(s.lineCatalogue.empty());
      continue;
    }
    EXPECT_EQ(run.ctx.main.userlabel.text(), c.userlabel);
    EXPECT_EQ(s.expiredflag, std::string(c.user) == "expired1" ? "2" : "");
    EXPECT_EQ(s.loginuser, c.user);
    EXPECT_EQ(s.loginpass, "demo123");
    EXPECT_EQ(s.mainhost, node.node.hostport());
    EXPECT_EQ(s.userpeerip, "127.0.0.1");
    EXPECT_EQ(run.ctx.main.localiplabel.text(), c.localiplabel);
    EXPECT_EQ(s.lineCatalogue.sectionNames().size(), 5u);
    EXPECT_EQ(run.ctx.main.routetype.itemIndex(), 0);
  }
}

TEST(Login, EmptyFieldsAreRefusedBeforeAnyRequestButBlanksPassAndAreSentTrimmed) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->FormCreate();

  typeLogin(run, "", "demo123", 1);
  run.form->btn_loginClick();
  typeLogin(run, "demo", "", 0);
  run.form->btn_loginClick();
  EXPECT_THAT(run.dialogs.log, ElementsAre("warning:The user name cannot be empty", "warning:密码必须输入"));
  EXPECT_EQ(run.form->controls.edt_user.focusRequests(), 1);
  EXPECT_EQ(run.form->controls.edt_pass.focusRequests(), 1);
  EXPECT_THAT(node.node.requests(), IsEmpty());

  typeLogin(run, "   ", " demo123 ", 0);
  run.form->btn_loginClick();
  std::vector<std::vector<std::pair<std::string, std::string>>> posted;
  for (const auto& r : node.node.requests())
    if (r.endpoint == "usercheck") posted.push_back(r.form);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_THAT(posted[0], ElementsAre(std::pair<std::string, std::string>("UserID", ""),
                                     std::pair<std::string, std::string>("Upassword", "demo123")));
  EXPECT_EQ(run.ctx.session.viewstr.size(), 8u);
}

TEST(Login, EnterInEitherEditBoxLogsInOtherKeysDoNot) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->FormCreate();
  typeLogin(run, "demo", "demo123");
  run.form->edt_userKeyPress('a');
  run.form->edt_passKeyPress(10);
  EXPECT_FALSE(run.ctx.session.loginok);
  run.form->edt_passKeyPress(13);
  EXPECT_TRUE(run.ctx.session.loginok);
}

TEST(Login, RemembersTheLoginAsTypedAndRestoresItAtTheNextStart) {
  NodeUnderTest node;
  TempMachineFile file;
  {
    LoginRun run(file, node.deployment);
    run.form->FormCreate();
    typeLogin(run, " demo", " demo123 ", 1, true);
    run.form->btn_loginClick();
    ASSERT_TRUE(run.ctx.session.loginok);
    EXPECT_EQ(run.ctx.session.loginuser, "demo");
  }
  EXPECT_THAT(file.contents(), Not(HasSubstr("demo123")));
  {
    LoginRun run(file, node.deployment);
    run.form->FormCreate();
    const LoginControls& c = run.form->controls;
    EXPECT_TRUE(c.chkpass.checked());
    EXPECT_EQ(c.edt_user.text(), " demo");
    EXPECT_EQ(c.edt_pass.text(), " demo123 ");
    EXPECT_EQ(c.lang.itemIndex(), 1);
    EXPECT_EQ(run.ctx.session.langindex, 2);
    EXPECT_EQ(c.btn_login.text(), "Login");
    EXPECT_EQ(c.caption.text(), "ZelQon ADSL Client v2020.5");

    // A login without "remember" keeps the stored credentials but clears the flag.
    run.form->controls.chkpass.setChecked(false);
    run.form->controls.edt_user.setText("expired1");
    run.form->controls.edt_pass.setText("demo123");
    run.form->btn_loginClick();
    ASSERT_TRUE(run.ctx.session.loginok);
  }
  LoginRun run(file, node.deployment);
  SettingsKey key(run.registry(), *run.ctx.platform.dataProtection);
  EXPECT_FALSE(key.readBool("savepassword"));
  EXPECT_EQ(key.readString("username"), " demo");
  EXPECT_EQ(key.readPassword(), " demo123 ");
  run.form->FormCreate();
  EXPECT_FALSE(run.form->controls.chkpass.checked());
  EXPECT_EQ(run.form->controls.edt_user.text(), "");
}

TEST(Login, RestoreStopsAtTheFirstUnreadableValue) {
  struct Case {
    const char* name;
    RegValue savepassword;
    const char* savelang;
    bool checked;
    const char* user;
    int langindex;
    int selected;
  };
  const Case cases[] = {
      {.name = "first start",
       .savepassword = RegValue::number(0),
       .savelang = nullptr,
       .checked = false,
       .user = "",
       .langindex = 0,
       .selected = 0},
      {.name = "savepassword of string type",
       .savepassword = RegValue::string("1"),
       .savelang = "1",
       .checked = false,
       .user = "",
       .langindex = 0,
       .selected = -1},
      {.name = "savelang not a number",
       .savepassword = RegValue::number(1),
       .savelang = "x1",
       .checked = true,
       .user = "demo",
       .langindex = 0,
       .selected = -1},
      {.name = "savelang outside the list",
       .savepassword = RegValue::number(1),
       .savelang = "7",
       .checked = true,
       .user = "demo",
       .langindex = 0,
       .selected = -1},
      {.name = "english",
       .savepassword = RegValue::number(1),
       .savelang = "1",
       .checked = true,
       .user = "demo",
       .langindex = 2,
       .selected = 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NodeUnderTest node;
    TempMachineFile file;
    LoginRun run(file, node.deployment);
    {
      SettingsKey key(run.registry(), *run.ctx.platform.dataProtection);
      if (std::string(c.name) != "first start") {
        run.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, "savepassword", c.savepassword);
        key.writeString("username", "demo");
        key.writePassword("demo123");
      }
      if (c.savelang) key.writeString("savelang", c.savelang);
    }
    run.form->FormCreate();
    const LoginControls& ctl = run.form->controls;
    EXPECT_EQ(ctl.chkpass.checked(), c.checked);
    EXPECT_EQ(ctl.edt_user.text(), c.user);
    EXPECT_EQ(ctl.edt_pass.text(), c.checked ? "demo123" : "");
    EXPECT_EQ(run.ctx.session.langindex, c.langindex);
    EXPECT_EQ(ctl.lang.itemIndex(), c.selected);
    EXPECT_EQ(ctl.btn_login.text(), c.langindex == 2 ? "Login" : "登  陆");  // built-in text unless switched
    EXPECT_THAT(run.dialogs.log, IsEmpty());
  }
}

TEST(Login, ShopAndSupportButtonsAndTheBannerUseTheDeploymentPages) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->FormCreate();
  run.form->FormShow();
  run.form->sButton2Click();
  run.form->sButton4Click();
  EXPECT_EQ(run.banner, node.deployment.bannerPage);
  EXPECT_THAT(run.openedUrls(), ElementsAre(node.deployment.shopPage, node.deployment.supportPage));
  run.form->btn_exitClick();
  EXPECT_EQ(run.closes, 1);
  EXPECT_FALSE(run.ctx.session.loginok);
}

}  // namespace
}  // namespace zq
