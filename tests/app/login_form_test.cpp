/*
 * Tests the login window's logic against the reference node on loopback, through LoginRun. It
 * covers account-check replies in each language, refusal and trimming of the typed fields, the
 * Enter key, remembering and restoring credentials in the settings key, fallbacks for unreadable
 * stored values, and opening pages through the shell or the clipboard. typeLogin sets the language
 * before the fields, so each login runs with that language active. Every test builds its own node
 * and machine file.
 */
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

// The change handler is called right after the index is set, so the chosen language is in force
// before the login, as the English expectations require.
void typeLogin(LoginRun& run, const std::string& user, const std::string& pass, int langIndex = 0,
               bool remember = false) {
  run.form->controls.languageBox.setItemIndex(langIndex);
  run.form->onLanguageBoxChange();
  run.form->controls.userNameEdit.setText(user);
  run.form->controls.passwordEdit.setText(pass);
  run.form->controls.rememberPasswordCheck.setChecked(remember);
}

// langIndex is the language box item, not the session's languageIndex: box item 1 becomes session
// index 2, as the restore test shows.
struct AccountCase {
  const char* name;
  const char* user;
  int langIndex;
  bool emptyReply;
  bool loginOk;
  const char* box;        // the one box shown, "" for none, nullptr: not checked
  const char* accountLabel;  // main window labels after success
  const char* localIpLabel;
};

// An expired account still logs in, shows a box, and keeps the Chinese expiry text on the account
// label in every language. Only its local IP label follows the language. A used-up trial account
// fails, and an empty reply is treated as a network failure.
TEST(Login, AccountCheckRepliesAgainstTheReferenceNode) {
  const AccountCase cases[] = {
      {.name = "ok",
       .user = "demo",
       .langIndex = 0,
       .emptyReply = false,
       .loginOk = true,
       .box = "",
       .accountLabel = "用户名：demo  到期时间：2027-12-31",
       .localIpLabel = "本地IP为：127.0.0.1"},
      {.name = "ok-english",
       .user = "demo",
       .langIndex = 1,
       .emptyReply = false,
       .loginOk = true,
       .box = "",
       .accountLabel = "UserName：demo  Expires: 2027-12-31",
       .localIpLabel = "Local IP：127.0.0.1"},
      {.name = "error",
       .user = "nobody",
       .langIndex = 0,
       .emptyReply = false,
       .loginOk = false,
       .box = "message:用户名或密码错误",
       .accountLabel = "",
       .localIpLabel = ""},
      {.name = "error-english",
       .user = "nobody",
       .langIndex = 1,
       .emptyReply = false,
       .loginOk = false,
       .box = "message:The user name or password is incorrect",
       .accountLabel = "",
       .localIpLabel = ""},
      {.name = "expire",
       .user = "expired1",
       .langIndex = 0,
       .emptyReply = false,
       .loginOk = true,
       .box = "message:此帐户已过期，请及时充值后才能使用此功能",
       .accountLabel = "用户名：expired1  已过期",
       .localIpLabel = "本地IP为：127.0.0.1"},
      {.name = "expire-english",
       .user = "expired1",
       .langIndex = 1,
       .emptyReply = false,
       .loginOk = true,
       .box = "message:This account has expired, please recharge in time to use",
       .accountLabel = "用户名：expired1  已过期",
       .localIpLabel = "Local IP：127.0.0.1"},
      {.name = "expire-traditional",
       .user = "expired1",
       .langIndex = 2,
       .emptyReply = false,
       .loginOk = true,
       .box = nullptr,
       .accountLabel = "用户名：expired1  已过期",
       .localIpLabel = "本地IP為：127.0.0.1"},
      {.name = "useup",
       .user = "useup1",
       .langIndex = 0,
       .emptyReply = false,
       .loginOk = false,
       .box = "message:此帐户免费测试时间已经用完，请注册正式帐户",
       .accountLabel = "",
       .localIpLabel = ""},
      {.name = "empty",
       .user = "demo",
       .langIndex = 0,
       .emptyReply = true,
       .loginOk = false,
       .box = "",
       .accountLabel = "",
       .localIpLabel = ""},
  };
  for (const AccountCase& c : cases) {
    SCOPED_TRACE(c.name);
    NodeUnderTest node;
    // Empty mode makes the node answer usercheck with no body, which the login reports with the
    // network message.
    if (c.emptyReply) node.node.setFailure("usercheck", {refnode::FailureSwitch::Mode::Empty, 0});
    TempMachineFile file;
    LoginRun run(file, node.deployment);
    run.form->onCreate();
    typeLogin(run, c.user, "demo123", c.langIndex);
    run.form->onLoginButtonClick();

    Session& s = run.ctx.session;
    EXPECT_EQ(s.loginOk, c.loginOk);
    EXPECT_EQ(run.closes, c.loginOk ? 1 : 0);
    // Branch order matters: empty reply first, then nullptr (only the count is checked), then ""
    // (no box), and otherwise the exact box, whose text the status label must also show.
    if (c.emptyReply) {
      EXPECT_THAT(run.dialogs.log, ElementsAre(std::string("message:") + kNetworkPoorZh));
      EXPECT_FALSE(run.form->controls.loginStatusLabel.visible());
    } else if (!c.box) {
      EXPECT_EQ(run.dialogs.log.size(), 1u);
    } else if (std::string(c.box).empty()) {
      EXPECT_THAT(run.dialogs.log, IsEmpty());
    } else {
      ASSERT_THAT(run.dialogs.log, ElementsAre(c.box));
      EXPECT_EQ("message:" + run.form->controls.loginStatusLabel.text(), c.box);
    }
    // On failure, focus goes back to the user name, and no user or line catalogue is kept in the
    // session.
    if (!c.loginOk) {
      EXPECT_GT(run.form->controls.userNameEdit.focusRequests(), 0);
      EXPECT_EQ(s.loginUser, "");
      EXPECT_TRUE(s.lineCatalogue.empty());
      continue;
    }
    EXPECT_EQ(run.ctx.main.accountLabel.text(), c.accountLabel);
    EXPECT_EQ(s.accountExpired, std::string(c.user) == "expired1");
    EXPECT_EQ(s.loginUser, c.user);
    EXPECT_EQ(s.loginPass, "demo123");
    EXPECT_EQ(s.mainHost, node.node.hostPort());
    EXPECT_EQ(s.userPeerIp, "127.0.0.1");
    EXPECT_EQ(run.ctx.main.localIpLabel.text(), c.localIpLabel);
    // The demo node's line list has five sections, and the route-type box starts at its first
    // item.
    EXPECT_EQ(s.lineCatalogue.sectionNames().size(), 5u);
    EXPECT_EQ(run.ctx.main.routeTypeBox.itemIndex(), 0);
  }
}

TEST(Login, EmptyFieldsAreRefusedBeforeAnyRequestButBlanksPassAndAreSentTrimmed) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->onCreate();

  // An empty user name is refused in English because item 1 is active. The empty password that
  // follows is refused in Chinese after the switch back to item 0. Neither login sends a request.
  typeLogin(run, "", "demo123", 1);
  run.form->onLoginButtonClick();
  typeLogin(run, "demo", "", 0);
  run.form->onLoginButtonClick();
  EXPECT_THAT(run.dialogs.log, ElementsAre("warning:The user name cannot be empty", "warning:密码必须输入"));
  EXPECT_EQ(run.form->controls.userNameEdit.focusRequests(), 1);
  EXPECT_EQ(run.form->controls.passwordEdit.focusRequests(), 1);
  EXPECT_THAT(node.node.requests(), IsEmpty());

  // Blank-only and padded fields pass the empty check, but the form posts them trimmed: the user
  // as "" and the password as "demo123".
  typeLogin(run, "   ", " demo123 ", 0);
  run.form->onLoginButtonClick();
  std::vector<std::vector<std::pair<std::string, std::string>>> posted;
  for (const auto& r : node.node.requests())
    if (r.endpoint == "usercheck") posted.push_back(r.form);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_THAT(posted[0], ElementsAre(std::pair<std::string, std::string>("UserID", ""),
                                     std::pair<std::string, std::string>("Upassword", "demo123")));
  // The login also fills viewStr with eight characters.
  EXPECT_EQ(run.ctx.session.viewStr.size(), 8u);
}

TEST(Login, EnterInEitherEditBoxLogsInOtherKeysDoNot) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->onCreate();
  typeLogin(run, "demo", "demo123");
  // Neither 'a' nor 10 (line feed) starts a login; only 13 (carriage return) in the password box
  // does.
  run.form->onUserNameEditKeyPress('a');
  run.form->onPasswordEditKeyPress(10);
  EXPECT_FALSE(run.ctx.session.loginOk);
  run.form->onPasswordEditKeyPress(13);
  EXPECT_TRUE(run.ctx.session.loginOk);
}

TEST(Login, RemembersTheLoginAsTypedAndRestoresItAtTheNextStart) {
  NodeUnderTest node;
  TempMachineFile file;
  {
    LoginRun run(file, node.deployment);
    run.form->onCreate();
    // The fields are stored as typed, blanks included, while the session's loginUser is the
    // trimmed "demo".
    typeLogin(run, " demo", " demo123 ", 1, true);
    run.form->onLoginButtonClick();
    ASSERT_TRUE(run.ctx.session.loginOk);
    EXPECT_EQ(run.ctx.session.loginUser, "demo");
  }
  // The machine file never holds the password in plain text; readPassword recovers it later
  // through dataProtection.
  EXPECT_THAT(file.contents(), Not(HasSubstr("demo123")));
  {
    LoginRun run(file, node.deployment);
    run.form->onCreate();
    const LoginControls& c = run.form->controls;
    EXPECT_TRUE(c.rememberPasswordCheck.checked());
    EXPECT_EQ(c.userNameEdit.text(), " demo");
    EXPECT_EQ(c.passwordEdit.text(), " demo123 ");
    EXPECT_EQ(c.languageBox.itemIndex(), 1);
    // Box item 1 restores session language 2, so the button and caption come up in English.
    EXPECT_EQ(run.ctx.session.languageIndex, 2);
    EXPECT_EQ(c.loginButton.text(), "Login");
    EXPECT_EQ(c.caption.text(), "ZelQon ADSL Client v2020.5");

    // A login without "remember" keeps the stored credentials but clears the flag.
    run.form->controls.rememberPasswordCheck.setChecked(false);
    run.form->controls.userNameEdit.setText("expired1");
    run.form->controls.passwordEdit.setText("demo123");
    run.form->onLoginButtonClick();
    ASSERT_TRUE(run.ctx.session.loginOk);
  }
  // After the login without remember, the flag reads false but the earlier user and password stay
  // stored, and the next onCreate fills in neither.
  LoginRun run(file, node.deployment);
  SettingsKey key(run.registry(), *run.ctx.platform.dataProtection);
  EXPECT_FALSE(key.readBool("savepassword"));
  EXPECT_EQ(key.readString("username"), " demo");
  EXPECT_EQ(key.readPassword(), " demo123 ");
  run.form->onCreate();
  EXPECT_FALSE(run.form->controls.rememberPasswordCheck.checked());
  EXPECT_EQ(run.form->controls.userNameEdit.text(), "");
}

// Restore reads the values in order and stops at the first that cannot be used. A string-typed
// savepassword leaves everything unchecked and unselected. A non-numeric or out-of-range savelang
// keeps the restored credentials but leaves the language at 0 with nothing selected. In every case
// no box is shown.
TEST(Login, RestoreStopsAtTheFirstUnreadableValue) {
  struct Case {
    const char* name;
    RegValue savepassword;
    const char* savedLanguage;
    bool checked;
    const char* user;
    int languageIndex;
    int selected;
  };
  const Case cases[] = {
      {.name = "first start",
       .savepassword = RegValue::number(0),
       .savedLanguage = nullptr,
       .checked = false,
       .user = "",
       .languageIndex = 0,
       .selected = 0},
      {.name = "savepassword of string type",
       .savepassword = RegValue::string("1"),
       .savedLanguage = "1",
       .checked = false,
       .user = "",
       .languageIndex = 0,
       .selected = -1},
      {.name = "savelang not a number",
       .savepassword = RegValue::number(1),
       .savedLanguage = "x1",
       .checked = true,
       .user = "demo",
       .languageIndex = 0,
       .selected = -1},
      {.name = "savelang outside the list",
       .savepassword = RegValue::number(1),
       .savedLanguage = "7",
       .checked = true,
       .user = "demo",
       .languageIndex = 0,
       .selected = -1},
      {.name = "english",
       .savepassword = RegValue::number(1),
       .savedLanguage = "1",
       .checked = true,
       .user = "demo",
       .languageIndex = 2,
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
        // savepassword is written straight to the registry so that its value type can be a string,
        // as one case needs.
        run.registry().writeValue(Hive::CurrentUser, SettingsKey::kPath, "savepassword", c.savepassword);
        key.writeString("username", "demo");
        key.writePassword("demo123");
      }
      // The first-start case writes no savelang, so its key holds nothing at all.
      if (c.savedLanguage) key.writeString("savelang", c.savedLanguage);
    }
    run.form->onCreate();
    const LoginControls& ctl = run.form->controls;
    EXPECT_EQ(ctl.rememberPasswordCheck.checked(), c.checked);
    EXPECT_EQ(ctl.userNameEdit.text(), c.user);
    EXPECT_EQ(ctl.passwordEdit.text(), c.checked ? "demo123" : "");
    EXPECT_EQ(run.ctx.session.languageIndex, c.languageIndex);
    EXPECT_EQ(ctl.languageBox.itemIndex(), c.selected);
    EXPECT_EQ(ctl.loginButton.text(), c.languageIndex == 2 ? "Login" : "登  陆");  // built-in text unless switched
    EXPECT_THAT(run.dialogs.log, IsEmpty());
  }
}

TEST(Login, ShopAndSupportButtonsAndTheBannerUseTheDeploymentPages) {
  NodeUnderTest node;
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->onCreate();
  // onShow sends the banner page to the shell. The top-up and service buttons then open the shop
  // and support pages, in that order.
  run.form->onShow();
  run.form->onTopUpButtonClick();
  run.form->onServiceButtonClick();
  EXPECT_EQ(run.banner, node.deployment.bannerPage);
  EXPECT_THAT(run.openedUrls(), ElementsAre(node.deployment.shopPage, node.deployment.supportPage));
  // The close button closes the window once without logging in.
  run.form->onCloseButtonClick();
  EXPECT_EQ(run.closes, 1);
  EXPECT_FALSE(run.ctx.session.loginOk);
}

// The client runs as administrator: a page the desktop's shell cannot open
// (no shell runs) is not opened at all; the user gets its address to copy.
// An address that is not http or https is neither opened nor shown.
TEST(Login, APageTheShellCannotOpenIsGivenToCopyAndOnlyWebAddressesAreOpened) {
  NodeUnderTest node;
  TempMachineFile file;
  // With shell_running false in the machine file, the shell cannot open pages. The shop address
  // then goes to the clipboard and to one information box instead of being opened.
  file.write(R"({"shell_running": false})");
  LoginRun run(file, node.deployment);
  run.form->onCreate();
  run.form->onTopUpButtonClick();
  EXPECT_THAT(run.openedUrls(), IsEmpty());
  ASSERT_EQ(run.dialogs.log.size(), 1u);
  EXPECT_THAT(run.dialogs.log[0], HasSubstr("information:"));
  EXPECT_THAT(run.dialogs.log[0], HasSubstr(node.deployment.shopPage));
  EXPECT_EQ(run.clipboard(), node.deployment.shopPage);

  for (const char* notWeb : {"file:///C:/Windows/System32/cmd.exe", "C:\\Windows\\System32\\cmd.exe",
                             "javascript:alert(1)", "http://shop.example/ cmd.exe"})
    EXPECT_FALSE(openWebPage(run.ctx, notWeb)) << notWeb;
  // openWebPage returns false for each address that is not http or https and shows no box, so the
  // log still holds only the one from the top-up button.
  EXPECT_EQ(run.dialogs.log.size(), 1u);
}

}  // namespace
}  // namespace zq
