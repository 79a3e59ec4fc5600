// The advanced settings window and the change-password window: what they load,
// check, store and send, over a simulated machine and the reference node.
#include <gtest/gtest.h>

#include <functional>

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
  // The members are built in declaration order, so file and node exist before run is built from
  // them; moving run above either would hand it unbuilt objects.
  AdvancedSettingsTest() : run(file, node.deployment) {}

  // Calls onCreate and then onShow, as a shown window would; the language test calls onShow again
  // on an open form to re-read the texts, so the texts are set in onShow.
  std::unique_ptr<AdvancedSettingsForm> open() {
    auto form = std::make_unique<AdvancedSettingsForm>(run.ctx, dns, links());
    form->onCreate();
    form->onShow();
    return form;
  }
  // Each lambda captures this, so a form must not outlive the fixture. The counters only record
  // how often the form asks for a restore or a close.
  AdvancedSettingsLinks links() {
    AdvancedSettingsLinks l;
    l.vpnConnected = [this] { return connected; };
    l.restoreLocalDns = [this] { ++restores; };
    l.close = [this] { ++closes; };
    return l;
  }
  // Builds a new key over the run's registry on each call, so every read sees what the form last
  // stored rather than a cached copy.
  SettingsKey key() { return SettingsKey(run.registry(), *run.ctx.platform.dataProtection); }
  // Gives the index of the only checked radio, -1 when none is checked, and 99 when two or more
  // are. For example, with radios 1 and 3 checked, found becomes 1 and then 99, so any test
  // expecting a single index fails.
  int checkedRadio(const AdvancedSettingsControls& c) {
    int found = -1;
    for (std::size_t i = 0; i < c.radios.size(); ++i)
      if (c.radios[i]->checked()) found = found < 0 ? static_cast<int>(i) : 99;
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

// The stored index is the radio position plus one, so "6" checks radio 5. The edit box still shows
// its built-in list while the session takes the stored list, and OK stores whatever the box holds.
TEST_F(AdvancedSettingsTest, StoredCustomListKeepsTheBuiltInTextAndOkStoresTheBox) {
  key().writeString("selectdnsindex", "6");
  key().writeString("selectdnsvalue", "1.1.1.1,1.0.0.1");
  auto form = open();
  AdvancedSettingsControls& c = form->controls;
  EXPECT_EQ(checkedRadio(c), 5);
  EXPECT_EQ(c.manualDnsEdit.text(), "202.96.128.86,202.96.134.33");
  EXPECT_EQ(dns.dnsIndex, "6");
  EXPECT_EQ(dns.selectedDns, "1.1.1.1,1.0.0.1");
  EXPECT_EQ(run.ctx.options.taskMinFlag, OptionFlag::Off);

  form->onOkButtonClick();
  EXPECT_EQ(key().readString("selectdnsindex"), "6");
  EXPECT_EQ(key().readString("selectdnsvalue"), "202.96.128.86,202.96.134.33");
  EXPECT_EQ(dns.selectedDns, "202.96.128.86,202.96.134.33");
  EXPECT_EQ(closes, 1);
}

// Index strings run from "1" to "5" for radios 0 to 4. Radio 0 is the default choice, and its
// server list is empty.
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
  // The stored key is kept across iterations, so each later case overwrites the previous choice.
  // Reopening after OK checks that the stored index maps back to the same radio.
  for (const Case& k : cases) {
    auto form = open();
    form->controls.check(*form->controls.radios[k.radio]);
    form->onOkButtonClick();
    EXPECT_EQ(key().readString("selectdnsindex"), k.index);
    EXPECT_EQ(key().readString("selectdnsvalue"), k.servers);
    EXPECT_EQ(dns.selectedDns, k.servers);
    // Opened again, the same radio is checked.
    EXPECT_EQ(checkedRadio(open()->controls), k.radio) << k.index;
  }
  // Of the five OKs, only radio 0 calls restoreLocalDns, so the count is exactly 1.
  EXPECT_EQ(restores, 1);  // only the default choice writes the local setting back
}

// With nothing stored, radio 0 is checked. An empty custom box gives one warning, the window stays
// open and no index is written.
TEST_F(AdvancedSettingsTest, EmptyCustomListIsRefusedAndCancelChangesNothing) {
  auto form = open();
  AdvancedSettingsControls& c = form->controls;
  EXPECT_EQ(checkedRadio(c), 0);  // nothing stored: the default choice
  c.check(c.manualDnsRadio());
  c.manualDnsEdit.setText("");
  form->onOkButtonClick();
  ASSERT_EQ(run.dialogs.log.size(), 1u);
  EXPECT_EQ(run.dialogs.log[0], "warning:DNS IP不能为空");
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(key().valueExists("selectdnsindex"));

  // The session's servers are set just before cancel, so any change that cancel applied would show
  // up here.
  dns.selectedDns = "9.9.9.9";
  // Checks the radio of preset "2" without pressing OK; cancel must neither store that choice nor
  // apply it.
  c.check(c.radioOf(*dnsPresetOf("2")));
  form->onCancelButtonClick();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(dns.selectedDns, "9.9.9.9");
  EXPECT_FALSE(key().valueExists("selectdnsindex"));
}

// The tray box sets the session flag On and stores taskmincheck. After the flag is reset to Unset,
// a new window reloads it from storage. While connected, the other-settings group and the tray box
// are disabled, but the DNS radios stay enabled.
TEST_F(AdvancedSettingsTest, TrayChoiceAndConnectedState) {
  auto form = open();
  form->controls.trayAfterConnectCheck.setChecked(true);
  form->onOkButtonClick();
  EXPECT_EQ(run.ctx.options.taskMinFlag, OptionFlag::On);
  EXPECT_TRUE(key().readBool("taskmincheck"));

  connected = true;
  run.ctx.options.taskMinFlag = OptionFlag::Unset;
  auto again = open();
  EXPECT_TRUE(again->controls.trayAfterConnectCheck.checked());
  EXPECT_EQ(run.ctx.options.taskMinFlag, OptionFlag::On);
  EXPECT_FALSE(again->controls.otherSettingsGroup.enabled());
  EXPECT_FALSE(again->controls.trayAfterConnectCheck.enabled());
  EXPECT_TRUE(again->controls.manualDnsRadio().enabled());

  // An unknown stored option checks nothing and keeps the session's servers.
  key().writeString("selectdnsindex", "9");
  // The session's servers are seeded with a marker, so any overwrite by the unknown index "9"
  // would change it.
  dns.selectedDns = "kept";
  EXPECT_EQ(checkedRadio(open()->controls), -1);
  EXPECT_EQ(dns.selectedDns, "kept");
}

// Index 2 gives English texts and 1 gives simplified Chinese. Index 3 gives the simplified text
// passed through the platform's character mapping.
TEST_F(AdvancedSettingsTest, TextsInTheThreeLanguages) {
  run.ctx.session.languageIndex = 2;
  auto form = open();
  EXPECT_EQ(form->controls.caption.text(), "Advanced settings");
  EXPECT_EQ(form->controls.radioOf(*dnsPresetOf("3")).text(), "Set to Ali DNS(223.5.5.5,223.6.6.6)");
  run.ctx.session.languageIndex = 1;
  form->onShow();
  EXPECT_EQ(form->controls.caption.text(), "高级设置");
  EXPECT_EQ(form->controls.okButton.text(), "确认");
  run.ctx.session.languageIndex = 3;
  form->onShow();
  // The EXPECT_NE guards against a mapping that returns its input unchanged, which would make the
  // equality above pass trivially.
  EXPECT_EQ(form->controls.caption.text(), toTraditionalText(*run.ctx.platform.charMapping, "高级设置"));
  EXPECT_NE(form->controls.caption.text(), "高级设置");
  // Hints stay Chinese in every language.
  EXPECT_EQ(form->controls.manualDnsEdit.hint(), "输入你想设置的DNS服务器IP地址，2个地址之间用逗号分开");
}

// ---------------------------------------------------------------- change password

class ChangePasswordTest : public ::testing::Test {
 protected:
  // mainHost points at the reference node, so passwordChange reaches it. Language 2 makes every
  // expected warning the English one.
  ChangePasswordTest() : run(file, node.deployment) {
    run.ctx.session.mainHost = node.node.hostPort();
    run.ctx.session.languageIndex = 2;
  }
  // The request callback counts each call and then forwards it to passwordChange over the
  // platform's HTTP client. A zero count therefore means no request was ever built.
  std::unique_ptr<ChangePasswordForm> open() {
    auto form = std::make_unique<ChangePasswordForm>(
        run.ctx,
        [this](const std::string& u, const std::string& o, const std::string& n, const std::string& c) {
          ++requests;
          return passwordChange(*run.ctx.platform.http, run.ctx.session.mainHost, u, o, n, c);
        },
        [this] { ++closes; });
    form->onShow();
    return form;
  }
  // Fills the four boxes in form order: user, old, new and confirm.
  void type(ChangePasswordForm& f, const char* user, const char* old, const char* next, const char* confirm) {
    f.controls.userNameEdit.setText(user);
    f.controls.oldPasswordEdit.setText(old);
    f.controls.newPasswordEdit.setText(next);
    f.controls.confirmPasswordEdit.setText(confirm);
  }

  TempMachineFile file;
  NodeUnderTest node;
  LoginRun run;
  int requests = 0;
  int closes = 0;
};

// Each case must raise exactly one warning and focus the named box. Six spaces fail the length
// check, so the new password is measured after trimming. A trailing space on the confirm box fails
// the match, so the match compares text that is not trimmed. A mismatch focuses the new-password
// box, not the confirm box.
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
      // Characters, not bytes: five Chinese characters are fifteen bytes.
      {.user = "demo",
       .old = "demo123",
       .next = "新的密码啊",
       .confirm = "新的密码啊",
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
  // Each case gets a new form. The log is cleared after typing, so only the dialogs from OK are
  // counted.
  for (const Case& c : cases) {
    auto form = open();
    type(*form, c.user, c.old, c.next, c.confirm);
    run.dialogs.log.clear();
    form->onOkButtonClick();
    ASSERT_EQ(run.dialogs.log.size(), 1u) << c.message;
    EXPECT_EQ(run.dialogs.log[0], std::string("warning:") + c.message);
    const Edit* boxes[] = {&form->controls.userNameEdit, &form->controls.oldPasswordEdit, &form->controls.newPasswordEdit,
                           &form->controls.confirmPasswordEdit};
    // Only the box named in the case may have received a focus request; every other box must have
    // none.
    for (const Edit* box : boxes) EXPECT_EQ(box->focusRequests() > 0, box->name() == c.focused) << c.message;
  }
  // No input fault got as far as the request callback or a close.
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(closes, 0);
}

// Three presses of OK on one window yield three warnings in order, and only the accepted change
// closes the window.
TEST_F(ChangePasswordTest, TheServiceAnswers) {
  auto form = open();
  // Wrong old password: the window stays.
  type(*form, "demo", "wrong", "secret1", "secret1");
  form->onOkButtonClick();
  // Accepted: trimmed fields are sent and the window closes.
  type(*form, " demo ", " demo123 ", " secret1", " secret1");
  // The padded fields are accepted, and the node later shows they were sent trimmed.
  form->onOkButtonClick();
  EXPECT_EQ(closes, 1);
  // The service unreachable.
  run.ctx.session.mainHost = "127.0.0.1:1";
  type(*form, "demo", "secret1", "secret2", "secret2");
  form->onOkButtonClick();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(run.dialogs.log, (std::vector<std::string>{
                                 "warning:The user name or password is incorrect, please check and try again",
                                 "warning:Successfully updated",
                                 "warning:update failed, please try again later",
                             }));

  // The request to the unreachable host never reaches the node, so the last request it recorded is
  // the accepted change. The fields come in the order UserID, old, Upassword1, confirm.
  const auto sent = node.node.requests();
  ASSERT_FALSE(sent.empty());
  const auto& last = sent.back();
  EXPECT_EQ(last.endpoint, "mypass_save");
  ASSERT_EQ(last.form.size(), 4u);
  EXPECT_EQ(last.form[0], (std::pair<std::string, std::string>{"UserID", "demo"}));
  EXPECT_EQ(last.form[2], (std::pair<std::string, std::string>{"Upassword1", "secret1"}));
}

// Keeps the last answer, to tell which misbehaviour the client met.
class LastAnswerHttp : public HttpClient {
 public:
  // Keeps a reference to the inner client, which must outlive this wrapper.
  explicit LastAnswerHttp(HttpClient& inner) : inner_(inner) {}
  // The assignment returns the stored response, so the form receives exactly what was recorded.
  HttpResponse send(const HttpRequest& request) override { return last = inner_.send(request); }
  HttpResponse last;

 private:
  HttpClient& inner_;
};

// The node's mypass_save endpoint is set to misbehave in each way in turn. Every case must end
// with a single failure warning and no close, and its predicate checks that the response really
// showed that fault.
TEST_F(ChangePasswordTest, AMisbehavingServiceFailsTheChangeAndKeepsTheWindow) {
  using refnode::FailureSwitch;
  // Each case is told by what the client received, so that it fails for the
  // misbehaviour it names; only the stall waits for a (shortened) time-out.
  const struct {
    const char* name;
    FailureSwitch failure;
    int timeoutDivisor;
    std::function<bool(const HttpResponse&)> met;
  } misbehaviours[] = {
      {"stall past the time-out", {FailureSwitch::Mode::None, 700}, 100,
       [](const HttpResponse& r) { return !r.ok && r.status == 0; }},
      {"closed mid-body", {FailureSwitch::Mode::Truncated, 0}, 1, [](const HttpResponse& r) { return !r.ok; }},
      {"HTTP 500", {FailureSwitch::Mode::Http500, 0}, 1, [](const HttpResponse& r) { return r.status == 500; }},
      {"empty body", {FailureSwitch::Mode::Empty, 0}, 1,
       [](const HttpResponse& r) { return r.ok && r.body.empty(); }},
      {"1 MB of random bytes", {FailureSwitch::Mode::RandomBytes, 0}, 1,
       [](const HttpResponse& r) { return r.ok && r.body.size() >= 1000000; }},
      {"answer in UTF-16", {FailureSwitch::Mode::OtherEncoding, 0}, 1,
       [](const HttpResponse& r) { return r.ok && !r.body.empty(); }},
  };
  // The timeouts, answers and form are rebuilt on the stack for each case. The request lambda
  // captures answers by reference, which holds because the form dies at the end of the same
  // iteration.
  for (const auto& m : misbehaviours) {
    node.node.setFailure("mypass_save", m.failure);
    ShortTimeoutHttp timeouts(*run.ctx.platform.http);
    // Only the stall case uses a divisor other than 1, so only it waits on a changed time-out.
    timeouts.divisor = m.timeoutDivisor;
    LastAnswerHttp answers(timeouts);
    ChangePasswordForm form(
        run.ctx,
        [&](const std::string& u, const std::string& o, const std::string& n, const std::string& c) {
          return passwordChange(answers, run.ctx.session.mainHost, u, o, n, c);
        },
        [this] { ++closes; });
    form.onShow();
    type(form, "demo", "demo123", "secret1", "secret1");
    run.dialogs.log.clear();
    form.onOkButtonClick();
    // If the predicate fails, the message prints the status, body size and error, so the log shows
    // which fault the client actually met.
    EXPECT_TRUE(m.met(answers.last)) << m.name << ": got status " << answers.last.status << ", "
                                     << answers.last.body.size() << " bytes, " << answers.last.error;
    EXPECT_EQ(run.dialogs.log, (std::vector<std::string>{"warning:update failed, please try again later"})) << m.name;
    EXPECT_EQ(closes, 0) << m.name;
  }
}

// The window opens in English, language 2, from the fixture. Switching to 1 and calling onShow
// again turns the texts into simplified Chinese.
TEST_F(ChangePasswordTest, TextsFollowTheLanguage) {
  auto form = open();
  EXPECT_EQ(form->controls.caption.text(), "Update Password");
  EXPECT_EQ(form->controls.confirmPasswordLabel.text(), "Confirm Password:");
  run.ctx.session.languageIndex = 1;
  form->onShow();
  EXPECT_EQ(form->controls.okButton.text(), "修改");
  EXPECT_EQ(form->controls.oldPasswordLabel.text(), "旧密码:");
}

}  // namespace
}  // namespace zq::logintest
