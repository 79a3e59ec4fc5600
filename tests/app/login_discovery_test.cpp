// Main-node discovery and the version gate of the login.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/login_form.h"
#include "app/update_reminder.h"
#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::NodeUnderTest;
using logintest::NoticeAnswer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One discovery scenario: what each node replies, whether discover() reports success, and the six
// session fields expected afterwards, where an empty string means the field is left empty.
struct DiscoveryCase {
  const char* name;
  const char* primaryReply;   // "" = no answer
  const char* fallbackReply;  // "" = no answer
  bool found;
  const char* mainHost;
  const char* spareHost;
  const char* userPeerIp;
  const char* latestVersion;
  const char* reportInterval;
  const char* updateUrl;
};

TEST(Discovery, WhichNodeAnsweredAndHowTheReplyIsCut) {
  const DiscoveryCase cases[] = {
      {.name = "primary answers",
       .primaryReply = "1.2.3.4-5.6.7.8|2020.5-1-0-300000|9.9.9.9:80|(http://u.example/new.exe)|0",
       .fallbackReply = "x",
       .found = true,
       .mainHost = "9.9.9.9:80",
       .spareHost = "fallback:2",
       .userPeerIp = "1.2.3.4",
       .latestVersion = "2020.5",
       .reportInterval = "300000",
       .updateUrl = "http://u.example/new.exe"},
      {.name = "only fallback answers",
       .primaryReply = "",
       .fallbackReply = "1.2.3.4-5.6.7.8|2020.5-1-0-300000|9.9.9.9:80|(http://u/x)|0",
       .found = true,
       .mainHost = "fallback:2",
       .spareHost = "9.9.9.9:80",
       .userPeerIp = "1.2.3.4",
       .latestVersion = "2020.5",
       .reportInterval = "300000",
       .updateUrl = "http://u/x"},
      {.name = "three fields",
       .primaryReply = "1.2.3.4-5.6.7.8|2020.5-1-0-300000|9.9.9.9:80",
       .fallbackReply = "",
       .found = true,
       .mainHost = "9.9.9.9:80",
       .spareHost = "fallback:2",
       .userPeerIp = "1.2.3.4",
       .latestVersion = "2020.5",
       .reportInterval = "300000",
       .updateUrl = ""},
      {.name = "empty inner field shifts",
       .primaryReply = "1.2.3.4-5.6.7.8||9.9.9.9:80|(http://u/x)|0",
       .fallbackReply = "",
       .found = true,
       .mainHost = "(http://u/x)",
       .spareHost = "fallback:2",
       .userPeerIp = "1.2.3.4",
       .latestVersion = "9.9.9.9:80",
       .reportInterval = "",
       .updateUrl = "0"},
      {.name = "address without parentheses",
       .primaryReply = "a-b|v-f-r-i|h:1|http://u/x|0",
       .fallbackReply = "",
       .found = true,
       .mainHost = "h:1",
       .spareHost = "fallback:2",
       .userPeerIp = "a",
       .latestVersion = "v",
       .reportInterval = "i",
       .updateUrl = "http://u/x"},
      {.name = "no separator at all",
       .primaryReply = "garbage",
       .fallbackReply = "",
       .found = true,
       .mainHost = "",
       .spareHost = "fallback:2",
       .userPeerIp = "garbage",
       .latestVersion = "",
       .reportInterval = "",
       .updateUrl = ""},
      {.name = "nobody answers",
       .primaryReply = "",
       .fallbackReply = "",
       .found = false,
       .mainHost = "",
       .spareHost = "",
       .userPeerIp = "",
       .latestVersion = "",
       .reportInterval = "",
       .updateUrl = ""},
  };
  // Every case gets its own machine file and LoginRun, so no session field carries over from the
  // case before.
  for (const DiscoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempMachineFile file;
    DeploymentSettings deployment = demoDeployment();
    deployment.primaryNode = "primary:1";
    deployment.fallbackNode = "fallback:2";
    LoginRun run(file, deployment);
    std::vector<std::string> asked;
    std::string statusWhileAsking;
    LoginRequests requests;
    // The stub records which node was asked and the status label text at that moment, so the test
    // can check that the waiting text is already shown while the request runs.
    requests.netCheck = [&](std::string_view node) {
      asked.emplace_back(node);
      statusWhileAsking = run.form->controls.loginStatusLabel.text();
      return std::string(node == "primary:1" ? c.primaryReply : c.fallbackReply);
    };
    run.useRequests(requests);
    // The label is hidden first, so the visibility check after discover() shows discover() making
    // it visible on success and leaving it hidden on failure.
    run.form->controls.loginStatusLabel.setVisible(false);

    EXPECT_EQ(run.form->discover(), c.found);
    const Session& s = run.ctx.session;
    EXPECT_EQ(s.mainHost, c.mainHost);
    EXPECT_EQ(s.spareHost, c.spareHost);
    EXPECT_EQ(s.userPeerIp, c.userPeerIp);
    EXPECT_EQ(s.latestVersion, c.latestVersion);
    EXPECT_EQ(s.reportInterval, c.reportInterval);
    EXPECT_EQ(s.updateUrl, c.updateUrl);
    // A non-empty primary reply ends discovery after one request. An empty one makes discover()
    // also ask the fallback node, which gives two requests.
    EXPECT_EQ(asked.size(), std::string(c.primaryReply).empty() ? 2u : 1u);
    EXPECT_EQ(statusWhileAsking, "请稍候，正在向主节点获取连接信息......");
    EXPECT_EQ(run.form->controls.loginStatusLabel.visible(), c.found);
    if (c.found) {
      EXPECT_THAT(run.dialogs.log, IsEmpty());
    } else {
      EXPECT_THAT(run.dialogs.log, ElementsAre("message:服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试"));
    }
  }
}

TEST(Discovery, LoginThroughTheFallbackNodeAndFailedDiscoveryKeepsTheWindowOpen) {
  NodeUnderTest node;
  node.node.setAnnounce("127.0.0.1:7");
  // The running node becomes the fallback, and the primary points at closed loopback port 1.
  // Discovery therefore has to go through the fallback.
  node.deployment.fallbackNode = node.deployment.primaryNode;
  node.deployment.primaryNode = "127.0.0.1:1";
  TempMachineFile file;
  {
    LoginRun run(file, node.deployment);
    run.form->controls.userNameEdit.setText("demo");
    run.form->controls.passwordEdit.setText("demo123");
    run.form->onLoginButtonClick();
    EXPECT_TRUE(run.ctx.session.loginOk);
    // The account check went to the fallback node, the announced host became the spare.
    EXPECT_EQ(run.ctx.session.mainHost, node.node.hostPort());
    EXPECT_EQ(run.ctx.session.spareHost, "127.0.0.1:7");
  }
  // Now both nodes point at the closed port, so discovery gets no answer from either.
  node.deployment.fallbackNode = "127.0.0.1:1";
  LoginRun run(file, node.deployment);
  // Language item 1 makes the failure message below come out in English.
  run.form->controls.languageBox.setItemIndex(1);
  run.form->onLanguageBoxChange();
  run.form->controls.userNameEdit.setText("demo");
  run.form->controls.passwordEdit.setText("demo123");
  run.form->onLoginButtonClick();
  EXPECT_FALSE(run.ctx.session.loginOk);
  EXPECT_EQ(run.closes, 0);
  EXPECT_FALSE(run.form->controls.loginStatusLabel.visible());
  EXPECT_THAT(run.dialogs.log,
              ElementsAre("message:network quality is poor, please try connecting again or try again later"));
}

// One version-gate scenario: the announced version and update flag, how the update notice is
// answered, and what is expected afterwards. The expectations are whether the notice appeared,
// whether the login went through, whether the update URL was opened, and whether the reminder
// timer runs.
struct GateCase {
  const char* name;
  const char* version;
  const char* flag;
  NoticeAnswer answer;
  bool noticeShown;
  bool loginOk;
  bool opened;
  bool reminders;
};

TEST(VersionGate, AnnouncedVersionAndUpdateFlag) {
  // The client's own version is 2020.5. Flag "3" closes the window and opens the URL without a
  // notice. Flag "1" shows the notice, where Later lets the login continue and Download opens the
  // URL instead. An announced "2020.6 " with a trailing blank, or the current release, passes as
  // if no update existed.
  const GateCase cases[] = {
      {.name = "compulsory",
       .version = "2020.6",
       .flag = "3",
       .answer = NoticeAnswer::Later,
       .noticeShown = false,
       .loginOk = false,
       .opened = true,
       .reminders = true},
      {.name = "optional, later",
       .version = "2020.6",
       .flag = "1",
       .answer = NoticeAnswer::Later,
       .noticeShown = true,
       .loginOk = true,
       .opened = false,
       .reminders = true},
      {.name = "optional, download",
       .version = "2020.6",
       .flag = "1",
       .answer = NoticeAnswer::Download,
       .noticeShown = true,
       .loginOk = false,
       .opened = true,
       .reminders = true},
      {.name = "trailing blank",
       .version = "2020.6 ",
       .flag = "3",
       .answer = NoticeAnswer::Download,
       .noticeShown = false,
       .loginOk = true,
       .opened = false,
       .reminders = false},
      {.name = "current release",
       .version = "2020.5",
       .flag = "3",
       .answer = NoticeAnswer::Download,
       .noticeShown = false,
       .loginOk = true,
       .opened = false,
       .reminders = false},
  };
  for (const GateCase& c : cases) {
    SCOPED_TRACE(c.name);
    refnode::NodeConfig config = logintest::demoNodeConfig();
    config.version = c.version;
    config.updateFlag = c.flag;
    config.updateUrl = "http://127.0.0.1:9/zelqon-2020.6.exe";
    NodeUnderTest node(config);
    TempMachineFile file;
    LoginRun run(file, node.deployment);
    run.answer = c.answer;
    // The reminder timer is wired to onUpdateReminderTick, so advancing the scheduler below runs
    // real reminder ticks.
    run.ctx.timers.updateReminderTimer.setOnTimer([&run] { onUpdateReminderTick(run.ctx); });
    run.form->onCreate();
    run.form->controls.userNameEdit.setText("demo");
    run.form->controls.passwordEdit.setText("demo123");
    run.form->onLoginButtonClick();

    EXPECT_EQ(run.notices, c.noticeShown ? 1 : 0);
    EXPECT_EQ(run.ctx.session.loginOk, c.loginOk);
    EXPECT_EQ(run.closes, 1);  // closed by the gate or by the completed login
    bool checked = false;
    for (const auto& r : node.node.requests()) checked |= r.endpoint == "usercheck";
    // The usercheck request reaches the node only when the gate lets the login go on.
    EXPECT_EQ(checked, c.loginOk);
    if (c.opened) {
      EXPECT_THAT(run.openedUrls(), ElementsAre("http://127.0.0.1:9/zelqon-2020.6.exe"));
    } else {
      EXPECT_THAT(run.openedUrls(), IsEmpty());
    }
    if (c.noticeShown) {
      EXPECT_EQ(run.noticeTexts, "软件更新|立即下载|下次再说");
      EXPECT_EQ(run.form->controls.loginStatusLabel.text(), "已经新版本，旧版本可能无法使用，建议您下载最新版本");
    }

    EXPECT_EQ(run.ctx.timers.updateReminderTimer.enabled(), c.reminders);
    // Within the minute, the reminder shows exactly two tray balloons, each ending in 10, and then
    // disables its own timer.
    run.scheduler.advance(60000);
    if (c.reminders) {
      EXPECT_THAT(run.tray.balloons, ElementsAre("更新提示|已经有更新版本，强烈建议您下载最新版本|10",
                                                 "更新提示|已经有更新版本，强烈建议您下载最新版本|10"));
      EXPECT_FALSE(run.ctx.timers.updateReminderTimer.enabled());
    } else {
      EXPECT_THAT(run.tray.balloons, IsEmpty());
    }
  }
}

// isWebAddress accepts only http or https, in any letter case, with something after the scheme and
// no blank. File URLs, bare file names, other schemes, UNC paths and the empty string are all
// refused.
TEST(VersionGate, OnlyWebAddressesFromTheServiceAreOpened) {
  struct Case {
    const char* url;
    bool web;
  };
  const Case cases[] = {
      {"http://example.com/a.exe", true}, {"HTTPS://example.com/", true},   {"http://", false},
      {"file:///C:/Windows/System32/calc.exe", false}, {"calc.exe", false}, {"", false},
      {"http://x/a b", false},          {"javascript:alert(1)", false}, {"\\\\server\\share\\x.exe", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.url), c.web) << c.url;

  refnode::NodeConfig config = logintest::demoNodeConfig();
  config.version = "2020.6";
  config.updateFlag = "3";
  // A compulsory update whose URL is a file URL still closes the window and stops the login, but
  // the URL is never opened.
  config.updateUrl = "file:///C:/Windows/System32/calc.exe";
  NodeUnderTest node(config);
  TempMachineFile file;
  LoginRun run(file, node.deployment);
  run.form->controls.userNameEdit.setText("demo");
  run.form->controls.passwordEdit.setText("demo123");
  run.form->onLoginButtonClick();
  EXPECT_EQ(run.closes, 1);
  EXPECT_FALSE(run.ctx.session.loginOk);
  EXPECT_THAT(run.openedUrls(), IsEmpty());
}

// Language index 2 gives the English texts and 3 the traditional ones. Later only calls the close
// callback, leaves updateChosen false and opens nothing.
TEST(UpdateNotice, TextsFollowTheLanguageAndLaterOnlyCloses) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  int closes = 0;
  UpdateNoticeForm notice(run.ctx, [&] { ++closes; });
  run.ctx.session.languageIndex = 2;
  notice.onShow();
  EXPECT_EQ(notice.caption.text(), "Update");
  EXPECT_EQ(notice.downloadButton.text(), "Download");
  EXPECT_EQ(notice.laterButton.text(), "Cancel");
  run.ctx.session.languageIndex = 3;
  notice.onShow();
  EXPECT_EQ(notice.caption.text(), "軟件更新");
  notice.onLaterButtonClick();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(run.ctx.session.updateChosen);
  EXPECT_THAT(run.openedUrls(), IsEmpty());
}

}  // namespace
}  // namespace zq
