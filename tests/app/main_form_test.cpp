/*
 * Drives a MainForm through MainFormRig: creation and the first show, the close query and close
 * paths, the session end, menus, the about box and the update reminder. Most checks compare the
 * rig's whole steps log or the dialog log, so an added, missing or reordered step fails the test.
 * Stored choices are read back from the rig's in-memory registry, and deleted batch files from its
 * program folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/convert.h"
#include "service/digests.h"
#include "app/main_form_fixture.h"

namespace zq::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns the steps from the first occurrence of the given name to the end, or an empty list when
// the name is not there.
std::vector<std::string> after(const std::vector<std::string>& steps, const std::string& first) {
  auto it = std::find(steps.begin(), steps.end(), first);
  return {it, steps.end()};
}

TEST(MainFormLifeCycle, CancelledLoginEndsAtOnceWithoutStoringAnything) {
  MainFormRig rig(/*loginSucceeds=*/false);
  rig.touch("route.bat");
  rig.ctx->main.autoChangeCheck.setChecked(true);  // option controls are not stored either
  // With the login failing, onCreate alone runs the whole close path right after the dialer is
  // created, without storeOptions.
  rig.form->onCreate();

  EXPECT_THAT(rig.steps, ElementsAre("restoreAfterUncleanExit", "login", "createDialer", "close", "releaseHotkey",
                                     "stopBatchTesting", "cleanUpRoutes", "restoreLocalDns", "hangUpEntry", "giveIpv6Back",
                                     "tray off", "destroyDialer", "exit 0"));
  EXPECT_EQ(rig.machineValue("AREACombobox2"), "<absent>");
  // Nothing at all reaches the registry, though route.bat is still deleted by the cleanup.
  EXPECT_EQ(rig.registry.valueCount(), 0u);
  EXPECT_FALSE(rig.exists("route.bat"));
  EXPECT_EQ(rig.ctx->main.caption, "岚鲸动态IP官方版 v2020.5");
}

TEST(MainFormLifeCycle, FirstShowRunsEachStepOnceInOrder) {
  MainFormRig rig;
  rig.form->onCreate();
  EXPECT_THAT(rig.steps, ElementsAre("restoreAfterUncleanExit", "login", "createDialer", "tray on", "startNetworkWatch", "sizeRouteLists"));
  EXPECT_EQ(rig.tray.hint, "岚鲸动态IP官方版 v2020.5");

  rig.steps.clear();
  rig.form->onShow();
  // Showing the window only starts the timer, so nothing runs before the full 1000 ms.
  rig.scheduler.advance(999);
  EXPECT_THAT(rig.steps, IsEmpty());
  rig.scheduler.advance(1);
  EXPECT_THAT(rig.steps,
              ElementsAre("loadAreas", "clickFirstShowTitle", "onRouteTypeBoxChange", "startupDns", "loadOptions"));

  const Session& s = rig.ctx->session;
  // The check digests are derived from the login's digests and the deployment salts, and digest B
  // is derived from digest A.
  EXPECT_EQ(s.checkDigestA, checkDigestAOf("u-digest", "p-digest", rig.deployment));
  EXPECT_EQ(s.checkDigestB, checkDigestBOf(s.checkDigestA, rig.deployment));
  EXPECT_EQ(s.checkDigestA.size(), 32u);
  // The label names the line that clickFirstShowTitle selected, with the Simplified prefix because
  // the default language is kept.
  EXPECT_EQ(rig.ctx->main.connectedLineLabel.text(), "当前节点：JP-02");
  EXPECT_EQ(rig.form->bannerView.url(), "http://10.1.2.3:8080/zelqonclient/maintop.htm");
  EXPECT_EQ(rig.form->newsView.url(), "http://10.1.2.3:8080/zelqonclient/news.htm");
  // The timer turns itself off after firing once; the later 10 s advance confirms nothing runs
  // again.
  EXPECT_FALSE(rig.ctx->timers.firstShowTimer.enabled());
  EXPECT_FALSE(rig.form->showMarker());

  rig.steps.clear();
  rig.scheduler.advance(10000);
  EXPECT_THAT(rig.steps, IsEmpty());
}

TEST(MainFormLifeCycle, FailingAreaBuildFallsBackToFirstAreaAndLaterStepsStillRun) {
  MainFormRig rig;
  rig.loadAreasFails = true;
  rig.ctx->session.languageIndex = 2;
  // The area box is filled beforehand, so when loadAreas throws the form can fall back to its
  // first item, "香港", and call the change handler for it.
  rig.ctx->main.areaBox.setItems({"香港", "日本"});
  rig.form->onCreate();
  rig.steps.clear();
  rig.form->onShow();
  rig.scheduler.advance(1000);

  EXPECT_THAT(rig.steps, ElementsAre("loadAreas", "onAreaBoxChange:香港", "clickFirstShowTitle", "onRouteTypeBoxChange",
                                     "startupDns", "loadOptions"));
  // languageIndex 2 gives the English prefix; no error box appears for the failed area load.
  EXPECT_EQ(rig.ctx->main.connectedLineLabel.text(), "Line:JP-02");
  EXPECT_THAT(rig.dialogs.log, IsEmpty());
}

// An area and line item index and the text each one should be stored as.
struct StoredChoice {
  int area, line;
  const char* areaText;
  const char* lineText;
};

class MainFormStoresChoice : public ::testing::TestWithParam<StoredChoice> {};

TEST_P(MainFormStoresChoice, ClosingAfterLoginStoresAreaAndLineThenCleansUpInOrder) {
  MainFormRig rig;
  rig.createAndShow();
  rig.touch("route.bat");
  rig.touch("delroute.bat");
  // The choices are set after the first show, which selected other items, so the close must store
  // these.
  rig.ctx->main.areaBox.setItemIndex(GetParam().area);
  rig.ctx->main.lineBox.setItemIndex(GetParam().line);

  rig.steps.clear();
  ASSERT_TRUE(rig.form->onCloseQuery());
  rig.form->onClose();

  // Each index is stored as its decimal text, with -1 for no selection.
  EXPECT_EQ(rig.machineValue("AREACombobox2"), GetParam().areaText);
  EXPECT_EQ(rig.machineValue("IPCombobox2"), GetParam().lineText);
  EXPECT_THAT(rig.steps, ElementsAre("storeOptions", "releaseHotkey", "stopBatchTesting", "cleanUpRoutes",
                                     "restoreLocalDns", "hangUpEntry", "giveIpv6Back", "tray off", "destroyDialer", "exit 0"));
  EXPECT_EQ(rig.ctx->options.autoChangeFlag, OptionFlag::Off);  // saveOptions copied the flags
  EXPECT_FALSE(rig.exists("route.bat"));
  EXPECT_FALSE(rig.exists("delroute.bat"));
}

INSTANTIATE_TEST_SUITE_P(Indexes, MainFormStoresChoice,
                         ::testing::Values(StoredChoice{.area = 1, .line = 1, .areaText = "1", .lineText = "1"},
                                           StoredChoice{.area = -1, .line = -1, .areaText = "-1", .lineText = "-1"},
                                           StoredChoice{.area = 0, .line = -1, .areaText = "0", .lineText = "-1"}));

// The end of the user's session against an ordinary close: what outlives a
// restart goes back first, then the default route; no question and no box (an
// option that fails its check is not stored), and the system is told why the
// window holds the end up until the steps are done.
struct ExitCase {
  // name labels the case in test output; sessionEnds picks onSessionEnd over onClose; optionsPass
  // decides whether the option rule check passes.
  const char* name;
  bool sessionEnds;
  bool optionsPass;
  std::vector<std::string> steps;
  std::vector<std::string> boxes;
};

// Lets gtest print the case's name instead of its raw bytes.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class MainFormExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(MainFormExit, SessionEndPutsTheDnsBackFirstAndShowsNoBox) {
  const ExitCase& c = GetParam();
  MainFormRig rig;
  rig.createAndShow();
  rig.connected = true;
  rig.ctx->main.autoChangeCheck.setChecked(!c.optionsPass);  // with redial on: a rule that fails
  rig.ctx->main.redialCheck.setChecked(true);
  rig.steps.clear();

  // The close handler is called directly, skipping the query, so an ordinary close with failing
  // options shows the warning yet still ends the process.
  if (c.sessionEnds) rig.form->onSessionEnd();
  else rig.form->onClose();
  EXPECT_EQ(rig.steps, c.steps);
  EXPECT_EQ(rig.dialogs.log, c.boxes);
  // The line choice is stored on every path, even when the options fail and are not stored.
  EXPECT_EQ(rig.machineValue("IPCombobox2"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MainFormExit,
    ::testing::Values(
        ExitCase{"OrdinaryClose", false, false,
                 {"releaseHotkey", "stopBatchTesting", "cleanUpRoutes", "restoreLocalDns", "hangUpEntry", "giveIpv6Back", "tray off",
                  "destroyDialer", "exit 0"},
                 {"warning:自动换IP和自动重拨不能同时启用"}},
        ExitCase{"SessionEnd", true, false,
                 {"hold:正在恢复网络设置", "putBackDnsServers", "putBackDefaultRoute", "releaseHotkey", "stopBatchTesting",
                  "cleanUpRoutes", "restoreLocalDns quietly", "hangUpEntry", "giveIpv6Back", "tray off", "destroyDialer",
                  "release hold", "exit 0"},
                 {}},
        ExitCase{"SessionEndStoresOptionsThatPass", true, true,
                 {"hold:正在恢复网络设置", "putBackDnsServers", "putBackDefaultRoute", "storeOptions", "releaseHotkey",
                  "stopBatchTesting", "cleanUpRoutes", "restoreLocalDns quietly", "hangUpEntry", "giveIpv6Back", "tray off",
                  "destroyDialer", "release hold", "exit 0"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Answering no keeps the window: the query returns false, the window is minimised, the VPN stays
// connected and nothing is stored.
TEST(MainFormCloseQuery, ConnectedAndAnsweredNoMinimisesAndKeepsEverything) {
  MainFormRig rig;
  rig.createAndShow();
  rig.connected = true;
  rig.dialogs.defaultAnswer = false;
  rig.steps.clear();

  EXPECT_FALSE(rig.form->onCloseQuery());
  EXPECT_THAT(rig.steps, ElementsAre("minimize"));
  EXPECT_THAT(rig.dialogs.log, ElementsAre("question:VPN正在连接,关闭将断开VPN连接,您确定要关闭吗"));
  EXPECT_TRUE(rig.connected);
  EXPECT_EQ(rig.machineValue("AREACombobox2"), "<absent>");
}

TEST(MainFormCloseQuery, ConnectedAndAnsweredYesHangsUpInTheClose) {
  MainFormRig rig;
  rig.createAndShow();
  rig.connected = true;
  rig.ctx->session.languageIndex = 2;
  rig.steps.clear();

  ASSERT_TRUE(rig.form->onCloseQuery());
  rig.form->onClose();
  // languageIndex 2 asks the question in English; answering yes lets the close hang up and exit
  // with code 0.
  EXPECT_THAT(rig.dialogs.log, ElementsAre("question:Network is connected, are you sure you want to close it?"));
  EXPECT_FALSE(rig.connected);
  EXPECT_EQ(rig.exitCode, 0);
}

TEST(MainFormCloseQuery, FailingOptionRuleWarnsAndKeepsTheWindowOpen) {
  MainFormRig rig;
  rig.createAndShow();
  rig.ctx->main.autoChangeCheck.setChecked(true);
  rig.ctx->main.redialCheck.setChecked(true);
  rig.steps.clear();

  // The tray exit logs "close", the query fails its option rule with a warning, onClose never runs
  // and exitCode stays -1.
  rig.form->onTrayExitItemClick();  // the tray exit goes through the same query
  EXPECT_THAT(rig.dialogs.log, ElementsAre("warning:自动换IP和自动重拨不能同时启用"));
  EXPECT_THAT(rig.steps, ElementsAre("close"));
  EXPECT_EQ(rig.exitCode, -1);
}

TEST(MainFormCloseQuery, IntervalThatIsNoNumberRefusesTheCloseWithTheConversionError) {
  MainFormRig rig;
  rig.createAndShow();
  rig.ctx->main.autoChangeSecondsEdit.setText("abc");
  bool canClose = false;
  // The conversion of "abc" fails inside the query, which leaves canClose false and shows the
  // conversion message as an error box.
  runHandler(rig.dialogs, [&] { canClose = rig.form->onCloseQuery(); });
  EXPECT_FALSE(canClose);
  EXPECT_THAT(rig.dialogs.log, ElementsAre("error:'abc' is not a valid integer value"));
}

TEST(MainFormMenus, TrayExitWhileConnectedDisconnectsFirstThenClosesWithoutAsking) {
  MainFormRig rig;
  rig.createAndShow();
  rig.connected = true;
  rig.steps.clear();

  // While connected, the tray exit disconnects first, so the close that follows finds nothing to
  // ask about.
  rig.form->onTrayExitItemClick();
  EXPECT_THAT(rig.steps, ElementsAre("onDisconnectButtonClick", "close", "storeOptions", "releaseHotkey",
                                     "stopBatchTesting", "cleanUpRoutes", "restoreLocalDns", "hangUpEntry", "giveIpv6Back",
                                     "tray off", "destroyDialer", "exit 0"));
  EXPECT_THAT(rig.dialogs.log, IsEmpty());
  EXPECT_EQ(rig.machineValue("IPCombobox2"), "1");
}

struct AboutCase {
  int languageIndex;
  const char* caption;
  const char* text;
  // Left empty, the about text keeps its default version.
  const char* buildVersion = "";  // an operator's build's version
};

class MainFormAbout : public ::testing::TestWithParam<AboutCase> {};

TEST_P(MainFormAbout, AboutBoxFollowsTheLanguage) {
  MainFormRig rig;
  rig.ctx->session.languageIndex = GetParam().languageIndex;
  rig.ctx->buildVersion = GetParam().buildVersion;
  rig.form->onAboutItemClick();
  rig.form->onTrayAboutItemClick();
  std::string expected = std::string("box[") + GetParam().caption + "]:" + GetParam().text;
  EXPECT_THAT(rig.dialogs.log, ElementsAre(expected, expected));
}

// Indexes 0 and 1 both give Simplified texts, 2 gives English and 3 the Traditional form from the
// character mapping ("关于" becomes "關於"). A build version replaces the default version in the text.
INSTANTIATE_TEST_SUITE_P(
    Languages, MainFormAbout,
    ::testing::Values(AboutCase{.languageIndex = 0, .caption = "关于", .text = "岚鲸动态IP官方版 v2020.5"},
                      AboutCase{.languageIndex = 1, .caption = "关于", .text = "岚鲸动态IP官方版 v2020.5"},
                      AboutCase{.languageIndex = 2, .caption = "About", .text = "ZelQon ADSL Client v2020.5"},
                      AboutCase{.languageIndex = 3, .caption = "關於", .text = "嵐鯨動態IP官方版 v2020.5"},
                      AboutCase{.languageIndex = 0, .caption = "关于", .text = "岚鲸动态IP官方版 v3.1.4", .buildVersion = "3.1.4"},
                      AboutCase{.languageIndex = 2, .caption = "About", .text = "ZelQon ADSL Client v3.1.4.2",
                                .buildVersion = "3.1.4.2"},
                      AboutCase{.languageIndex = 3, .caption = "關於", .text = "嵐鯨動態IP官方版 v3.1.4", .buildVersion = "3.1.4"}));

TEST(MainFormMenus, ItemsReachTheirActions) {
  MainFormRig rig;
  rig.createAndShow();
  rig.steps.clear();

  rig.form->onTopUpItemClick();
  EXPECT_THAT(rig.urls.opened, ElementsAre("http://shop.example:8080/product/index"));
  rig.form->onChangePasswordItemClick();
  rig.form->onAdvancedSettingsItemClick();
  rig.form->onTrayAdvancedSettingsItemClick();
  rig.form->onTrayShowItemClick();
  // Only key 13 starts a connection; 'a' logs nothing, and showing the window from the tray is
  // counted as one restore.
  rig.form->onKeyPress('a');
  rig.form->onKeyPress(13);
  EXPECT_THAT(rig.steps, ElementsAre("changepassword", "advancedsettings", "advancedsettings", "onConnectButtonClick"));
  EXPECT_EQ(rig.tray.restores, 1);
}

TEST(MainFormMenus, RefreshRebuildsAreasOnlyWhenTheCatalogueWasReplaced) {
  MainFormRig rig;
  rig.createAndShow();
  rig.steps.clear();

  // An empty download body means the list could not be replaced: only the download is logged,
  // followed by a message box.
  rig.refreshBody.clear();
  rig.form->onRefreshLinesItemClick();
  EXPECT_THAT(rig.steps, ElementsAre("downloadLineList"));
  EXPECT_THAT(rig.dialogs.log, ElementsAre("message:无法更新服务器列表，请稍后再试"));

  rig.steps.clear();
  rig.refreshBody = "[日本]\nJP-01=abc,90%\n";
  // A non-empty body rebuilds the areas, and the change handler then sees "日本", the item loadAreas
  // selects.
  rig.form->onRefreshLinesItemClick();
  EXPECT_THAT(rig.steps, ElementsAre("downloadLineList", "loadAreas", "onAreaBoxChange:日本"));
}

TEST(MainFormUpdateReminder, TimerShowsTwoTrayNoticesThenStopsItself) {
  MainFormRig rig;
  rig.createAndShow();
  rig.ctx->session.latestVersion = "2020.6";
  // A newer latestVersion and an enabled timer are enough for the reminder to run.
  rig.ctx->timers.updateReminderTimer.setEnabled(true);

  rig.scheduler.advance(30000);
  ASSERT_EQ(rig.tray.balloons.size(), 2u);
  // Each balloon is logged as title|text|timeout.
  EXPECT_EQ(rig.tray.balloons[0], "更新提示|已经有更新版本，强烈建议您下载最新版本|10");
  rig.scheduler.advance(15000);
  // After two notices the timer is off, so another 15 s adds no third balloon.
  EXPECT_FALSE(rig.ctx->timers.updateReminderTimer.enabled());
  EXPECT_EQ(rig.tray.balloons.size(), 2u);
}

}  // namespace
}  // namespace zq::testing
