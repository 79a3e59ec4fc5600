// The advanced settings window and the change-password window: what they load,
// check, store and send, over a simulated machine and the reference node.
#include <gtest/gtest.h>

#include "core/settings_store.h"
#include "app/advanced_settings_form.h"
#include "app/change_password_form.h"
#include "login_fixture.h"
#include "service/endpoints.h"
#include "support/short_timeouts.h"

namespace zq::logintest {
namespace {

class AdvancedSettingsTest : public ::testing::Test {
 protected:
  AdvancedSettingsTest() : run(file, node.deployment) {}

  std::unique_ptr<AdvancedSettingsForm> open() {
    auto form = std::make_unique<AdvancedSettingsForm>(run.ctx, dns, links());
    form->FormCreate();
    form->FormShow();
    return form;
  }
  AdvancedSettingsLinks links() {
    AdvancedSettingsLinks l;
    l.vpnconnected = [this] { return connected; };
    l.restoreLocalDns = [this] { ++restores; };
    l.close = [this] { ++closes; };
    return l;
  }
  SettingsKey key() { return SettingsKey(run.registry(), *run.ctx.platform.dataProtection); }
  int checkedRadio(const AdvancedSettingsControls& c) {
    int found = -1;
    for (int i = 0; i < 6; ++i)
      if (c.radios[i]->checked()) found = found < 0 ? i : 99;
    return found;
  }

  TempMachineFile file;
  NodeUnderTest node;
  LoginRun run;
  DnsChoice dns;
  bool connected = false;
  int restores = 0;
  int closes = 0;
};

TEST_F(AdvancedSettingsTest, StoredCustomListKeepsTheBuiltInTextAndOkStoresTheBox) {
  key().writeString("selectdnsindex", "6");
  key().writeString("selectdnsvalue", "1.1.1.1,1.0.0.1");
  auto form = open();
  AdvancedSettingsControls& c = form->controls;
  EXPECT_EQ(checkedRadio(c), 5);
  EXPECT_EQ(c.dnsiptxt.text(), "202.96.128.86,202.96.134.33");
  EXPECT_EQ(dns.dnsindex, "6");
  EXPECT_EQ(dns.selecteddns, "1.1.1.1,1.0.0.1");
  EXPECT_EQ(run.ctx.options.taskminflag, "1");

  form->sButton1Click();
  EXPECT_EQ(key().readString("selectdnsindex"), "6");
  EXPECT_EQ(key().readString("selectdnsvalue"), "202.96.128.86,202.96.134.33");
  EXPECT_EQ(dns.selecteddns, "202.96.128.86,202.96.134.33");
  EXPECT_EQ(closes, 1);
}

TEST_F(AdvancedSettingsTest, EachChoiceStoresItsNumberAndServers) {
  struct Case {
    int radio;
    const char* index;
    const char* servers;
  } cases[] = {{.radio = 0, .index = "1", .servers = ""},
               {.radio = 1, .index = "2", .servers = "8.8.8.8,8.8.4.4"},
               {.radio = 2, .index = "3", .servers = "223.5.5.5,223.6.6.6"},
               {.radio = 3, .index = "4", .servers = "208.67.222.222,208.67.220.220"},
               {.radio = 4, .index = "5", .servers = "114.114.114.119,114.114.115.119"}};
  for (const Case& k : cases) {
    auto form = open();
    form->controls.check(*form->controls.radios[k.radio]);
    form->sButton1Click();
    EXPECT_EQ(key().readString("selectdnsindex"), k.index);
    EXPECT_EQ(key().readString("selectdnsvalue"), k.servers);
    EXPECT_EQ(dns.selecteddns, k.servers);
    // Opened again, the same radio is checked.
    EXPECT_EQ(checkedRadio(open()->controls), k.radio) << k.index;
  }
  EXPECT_EQ(restores, 1);  // only the default choice writes the local setting back
}

TEST_F(AdvancedSettingsTest, EmptyCustomListIsRefusedAndCancelChangesNothing) {
  auto form = open();
  AdvancedSettingsControls& c = form->controls;
  EXPECT_EQ(checkedRadio(c), 0);  // nothing stored: the default choice
  c.check(c.sRadioButton6);
  c.dnsiptxt.setText("");
  form->sButton1Click();
  ASSERT_EQ(run.dialogs.log.size(), 1u);
  EXPECT_EQ(run.dialogs.log[0], "warning:DNS IP不能为空");
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(key().valueExists("selectdnsindex"));

  dns.selecteddns = "9.9.9.9";
  c.check(c.sRadioButton3);
  form->sButton2Click();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(dns.selecteddns, "9.9.9.9");
  EXPECT_FALSE(key().valueExists("selectdnsindex"));
}

TEST_F(AdvancedSettingsTest, TrayChoiceAndConnectedState) {
  auto form = open();
  form->controls.taskmincheck.setChecked(true);
  form->sButton1Click();
  EXPECT_EQ(run.ctx.options.taskminflag, "2");
  EXPECT_TRUE(key().readBool("taskmincheck"));

  connected = true;
  run.ctx.options.taskminflag.clear();
  auto again = open();
  EXPECT_TRUE(again->controls.taskmincheck.checked());
  EXPECT_EQ(run.ctx.options.taskminflag, "2");
  EXPECT_FALSE(again->controls.sGroupBox4.enabled());
  EXPECT_FALSE(again->controls.taskmincheck.enabled());
  EXPECT_TRUE(again->controls.sRadioButton6.enabled());

  // An unknown stored option checks nothing and keeps the session's servers.
  key().writeString("selectdnsindex", "9");
  dns.selecteddns = "kept";
  EXPECT_EQ(checkedRadio(open()->controls), -1);
  EXPECT_EQ(dns.selecteddns, "kept");
}

TEST_F(AdvancedSettingsTest, TextsInTheThreeLanguages) {
  run.ctx.session.langindex = 2;
  auto form = open();
  EXPECT_EQ(form->controls.caption.text(), "Advanced settings");
  EXPECT_EQ(form->controls.sRadioButton7.text(), "Set to Ali DNS(223.5.5.5,223.6.6.6)");
  run.ctx.session.langindex = 1;
  form->FormShow();
  EXPECT_EQ(form->controls.caption.text(), "高级设置");
  EXPECT_EQ(form->controls.sButton1.text(), "确认");
  run.ctx.session.langindex = 3;
  form->FormShow();
  EXPECT_EQ(form->controls.caption.text(), totraditional(*run.ctx.platform.charMapping, "高级设置"));
  EXPECT_NE(form->controls.caption.text(), "高级设置");
  // Hints stay Chinese in every language.
  EXPECT_EQ(form->controls.dnsiptxt.hint(), "输入你想设置的DNS服务器IP地址，2个地址之间用逗号分开");
}

// ---------------------------------------------------------------- change password

class ChangePasswordTest : public ::testing::Test {
 protected:
  ChangePasswordTest() : run(file, node.deployment) {
    run.ctx.session.mainhost = node.node.hostport();
    run.ctx.session.langindex = 2;
  }
  std::unique_ptr<ChangePasswordForm> open() {
    auto form = std::make_unique<ChangePasswordForm>(
        run.ctx,
        [this](const std::string& u, const std::string& o, const std::string& n, const std::string& c) {
          ++requests;
          return passwordchange(*run.ctx.platform.http, run.ctx.session.mainhost, u, o, n, c);
        },
        [this] { ++closes; });
    form->FormShow();
    return form;
  }
  void type(ChangePasswordForm& f, const char* user, const char* old, const char* next, const char* confirm) {
    f.controls.UserID.setText(user);
    f.controls.Upassword.setText(old);
    f.controls.Upassword1.setText(next);
    f.controls.Upassword2.setText(confirm);
  }

  TempMachineFile file;
  NodeUnderTest node;
  LoginRun run;
  int requests = 0;
  int closes = 0;
};

TEST_F(ChangePasswordTest, InputFaultsStopBeforeAnyRequest) {
  struct Case {
    const char *user, *old, *next, *confirm;
    const char* message;
    const char* focused;
  } cases[] = {
      {.user = "  ",
       .old = "demo123",
       .next = "secret1",
       .confirm = "secret1",
       .message = "The user name cannot be empty",
       .focused = "UserID"},
      {.user = "de-mo",
       .old = "demo123",
       .next = "secret1",
       .confirm = "secret1",
       .message = "User name can only be letters and numbers or a combination of the two",
       .focused = "UserID"},
      {.user = "de_mo",
       .old = "demo123",
       .next = "secret1",
       .confirm = "secret1",
       .message = "User name can only be letters and numbers or a combination of the two",
       .focused = "UserID"},
      {.user = "demo",
       .old = " ",
       .next = "secret1",
       .confirm = "secret1",
       .message = "Password cannot be empty",
       .focused = "Upassword"},
      {.user = "demo",
       .old = "demo123",
       .next = "      ",
       .confirm = "      ",
       .message = "Need at least 6",
       .focused = "Upassword1"},
      {.user = "demo",
       .old = "demo123",
       .next = "12345",
       .confirm = "12345",
       .message = "Need at least 6",
       .focused = "Upassword1"},
      {.user = "demo",
       .old = "demo123",
       .next = "secret1",
       .confirm = "",
       .message = "Confirm Password can not be empty",
       .focused = "Upassword2"},
      {.user = "demo",
       .old = "demo123",
       .next = "secret1",
       .confirm = "secret1 ",
       .message = "The two input password do not match",
       .focused = "Upassword1"},
  };
  for (const Case& c : cases) {
    auto form = open();
    type(*form, c.user, c.old, c.next, c.confirm);
    run.dialogs.log.clear();
    form->sButton1Click();
    ASSERT_EQ(run.dialogs.log.size(), 1u) << c.message;
    EXPECT_EQ(run.dialogs.log[0], std::string("warning:") + c.message);
    const Edit* boxes[] = {&form->controls.UserID, &form->controls.Upassword, &form->controls.Upassword1,
                           &form->controls.Upassword2};
    for (const Edit* box : boxes) EXPECT_EQ(box->focusRequests() > 0, box->name() == c.focused) << c.message;
  }
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(closes, 0);
}

TEST_F(ChangePasswordTest, TheServiceAnswers) {
  auto form = open();
  // Wrong old password: the window stays.
  type(*form, "demo", "wrong", "secret1", "secret1");
  form->sButton1Click();
  // Accepted: trimmed fields are sent and the window closes.
  type(*form, " demo ", " demo123 ", " secret1", " secret1");
  form->sButton1Click();
  EXPECT_EQ(closes, 1);
  // The service unreachable.
  run.ctx.session.mainhost = "127.0.0.1:1";
  type(*form, "demo", "secret1", "secret2", "secret2");
  form->sButton1Click();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(run.dialogs.log, (std::vector<std::string>{
                                 "warning:The user name or password is incorrect, please check and try again",
                                 "warning:Successfully updated",
                                 "warning:update failed, please try again later",
                             }));

  const auto sent = node.node.requests();
  ASSERT_FALSE(sent.empty());
  const auto& last = sent.back();
  EXPECT_EQ(last.endpoint, "mypass_save");
  ASSERT_EQ(last.form.size(), 4u);
  EXPECT_EQ(last.form[0], (std::pair<std::string, std::string>{"UserID", "demo"}));
  EXPECT_EQ(last.form[2], (std::pair<std::string, std::string>{"Upassword1", "secret1"}));
}

TEST_F(ChangePasswordTest, AMisbehavingServiceFailsTheChangeAndKeepsTheWindow) {
  using refnode::FailureSwitch;
  const struct {
    const char* name;
    FailureSwitch failure;
  } misbehaviours[] = {
      {"stall past the time-out", {FailureSwitch::Mode::None, 700}},
      {"closed mid-body", {FailureSwitch::Mode::Truncated, 0}},
      {"HTTP 500", {FailureSwitch::Mode::Http500, 0}},
      {"empty body", {FailureSwitch::Mode::Empty, 0}},
      {"1 MB of random bytes", {FailureSwitch::Mode::RandomBytes, 0}},
      {"answer in UTF-16", {FailureSwitch::Mode::OtherEncoding, 0}},
  };
  ShortTimeoutHttp shortTimeouts(*run.ctx.platform.http);
  shortTimeouts.divisor = 100;  // every time-out well below the stall
  for (const auto& m : misbehaviours) {
    node.node.setFailure("mypass_save", m.failure);
    ChangePasswordForm form(
        run.ctx,
        [&](const std::string& u, const std::string& o, const std::string& n, const std::string& c) {
          return passwordchange(shortTimeouts, run.ctx.session.mainhost, u, o, n, c);
        },
        [this] { ++closes; });
    form.FormShow();
    type(form, "demo", "demo123", "secret1", "secret1");
    run.dialogs.log.clear();
    form.sButton1Click();
    EXPECT_EQ(run.dialogs.log, (std::vector<std::string>{"warning:update failed, please try again later"})) << m.name;
    EXPECT_EQ(closes, 0) << m.name;
  }
}

TEST_F(ChangePasswordTest, TextsFollowTheLanguage) {
  auto form = open();
  EXPECT_EQ(form->controls.caption.text(), "Update Password");
  EXPECT_EQ(form->controls.sLabel4.text(), "Confirm Password:");
  run.ctx.session.langindex = 1;
  form->FormShow();
  EXPECT_EQ(form->controls.sButton1.text(), "修改");
  EXPECT_EQ(form->controls.sLabel2.text(), "旧密码:");
}

}  // namespace
}  // namespace zq::logintest
