// An established connection: the drop monitor with and without redial, the
// traffic display, the online status reports and the stop report.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace zq::conntest {
namespace {

void connect(ConnectionFixture& f) {
  f.connection->onConnectButtonClick();
  f.advance(2000);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
}

TEST(DropMonitor, WithoutRedialTheBalloonRepeatsEveryTwentySeconds) {
  ConnectionFixture f;
  connect(f);
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(60000);
  ASSERT_EQ(f.tray.balloons.size(), 3u);
  EXPECT_EQ(f.tray.balloons[0], "Status Info|vpn is disconnected|10");
  EXPECT_EQ(f.tray.balloonTimesMs[1] - f.tray.balloonTimesMs[0], 20000);
  EXPECT_EQ(f.status(), "Disconnected");
  EXPECT_FALSE(f.connection->vpnConnected());
  EXPECT_TRUE(f.unlocked());
  EXPECT_FALSE(f.connectionTimers().trafficTimer.enabled());
  EXPECT_TRUE(f.connectionTimers().dropWatchTimer.enabled());
  EXPECT_EQ(f.connection->session().redialCount, 0);
  EXPECT_EQ(f.connection->session().connectionHandle, 0u);
}

TEST(DropMonitor, RedialReconnectsAndChecksAtTheRedialInterval) {
  ConnectionFixture f;
  f.ctx->main.redialCheck.setChecked(true);
  f.ctx->main.redialSecondsEdit.setText("30");
  connect(f);
  const RasHandle first = f.connection->session().connectionHandle;
  f.simRas().dropConnection(first);
  f.advance(20000);  // the drop check ticks, redials
  EXPECT_EQ(f.connection->session().redialCount, 1);
  EXPECT_EQ(f.connectionTimers().dropWatchTimer.interval(), 30000);
  ASSERT_EQ(f.tray.balloons.size(), 1u);
  f.advance(3000);
  EXPECT_TRUE(f.connection->vpnConnected());
  EXPECT_NE(f.connection->session().connectionHandle, first);
  EXPECT_EQ(f.status(), "Connected");

  // The second drop is seen at the 30 s rhythm, counted from the redial.
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(26000);
  EXPECT_EQ(f.tray.balloons.size(), 1u);
  f.advance(2000);
  EXPECT_EQ(f.tray.balloons.size(), 2u);
  EXPECT_EQ(f.connection->session().redialCount, 2);
}

// A resume looks at the link at once: a link that went down in sleep takes
// the drop path now, with a redial when chosen; a link that is up, or no
// link, is left alone.
TEST(DropMonitor, AResumeTakesTheDropPathAtOnce) {
  for (const bool redial : {false, true}) {
    SCOPED_TRACE(redial ? "redial" : "no redial");
    ConnectionFixture f;
    f.connection->checkLinkAfterResume();
    EXPECT_EQ(f.connection->state(), ConnectionState::Idle);
    f.ctx->main.redialCheck.setChecked(redial);
    f.ctx->main.redialSecondsEdit.setText("30");
    connect(f);
    f.connection->checkLinkAfterResume();
    EXPECT_TRUE(f.connection->vpnConnected());
    EXPECT_TRUE(f.tray.balloons.empty());

    f.advance(5000);  // the drop watch's next tick is 15 s away
    f.simRas().dropConnection(f.connection->session().connectionHandle);
    f.connection->checkLinkAfterResume();
    ASSERT_EQ(f.tray.balloons.size(), 1u);
    EXPECT_EQ(f.connection->session().redialCount, redial ? 1 : 0);
    EXPECT_EQ(f.connection->state(), redial ? ConnectionState::Dialling : ConnectionState::Dropped);
    f.advance(3000);
    EXPECT_EQ(f.connection->vpnConnected(), redial);
  }
}

// After a drop without redial the watch keeps ticking; a new connect stops it,
// and a tick due meanwhile leaves the dial in progress to the dial monitors.
TEST(DropMonitor, ANewConnectIsNotTakenForADrop) {
  ConnectionFixture f;
  f.machine().update([](nlohmann::json& doc) { doc["ras"]["servers"]["203.0.113.21"]["connect_ms"] = 10000; });
  connect(f);
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(20000);
  ASSERT_EQ(f.tray.balloons.size(), 1u);
  f.advance(15000);  // 5 s before the next drop check
  f.setCatalogue({{"HK-21", lineValue(f.deployment(), "203.0.113.21", "1")}});
  f.connection->onConnectButtonClick();  // up after 10 s
  EXPECT_FALSE(f.connectionTimers().dropWatchTimer.enabled());
  f.connection->onDropWatchTick();
  EXPECT_EQ(f.connection->state(), ConnectionState::Dialling);
  f.advance(11000);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
  EXPECT_TRUE(f.connectionTimers().dropWatchTimer.enabled());
  f.advance(60000);
  EXPECT_TRUE(f.connection->vpnConnected());
  EXPECT_EQ(f.tray.balloons.size(), 1u);
}

// The thousandth redial stops the monitor; when that redial does not start
// (here the option check refuses an interval the user typed while connected)
// the link stays down, and a resume does not take the drop path again.
TEST(DropMonitor, StopsAfterOneThousandRedialsAndAResumeDoesNotRestartIt) {
  ConnectionFixture f;
  f.ctx->main.redialCheck.setChecked(true);
  connect(f);
  f.connection->session().redialCount = 999;
  f.ctx->main.redialSecondsEdit.setText("10");
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(20000);
  EXPECT_EQ(f.connection->session().redialCount, 1000);
  EXPECT_FALSE(f.connectionTimers().dropWatchTimer.enabled());
  ASSERT_EQ(f.connection->state(), ConnectionState::Dropped);
  ASSERT_EQ(f.tray.balloons.size(), 1u);
  const std::size_t boxes = f.dialogs.log.size();

  f.connection->checkLinkAfterResume();
  f.advance(60000);
  EXPECT_EQ(f.tray.balloons.size(), 1u);
  EXPECT_EQ(f.dialogs.log.size(), boxes);
  EXPECT_EQ(f.connection->session().redialCount, 1000);
  EXPECT_EQ(f.connection->state(), ConnectionState::Dropped);
}

TEST(DropMonitor, TheLastRedialThatConnectsDoesNotWatchForDropsAgain) {
  ConnectionFixture f;
  f.ctx->main.redialCheck.setChecked(true);
  connect(f);
  f.connection->session().redialCount = 999;
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(20000 + 2000);
  ASSERT_EQ(f.connection->session().redialCount, 1000);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
  EXPECT_FALSE(f.connectionTimers().dropWatchTimer.enabled());

  // The line drops again: neither the watch nor a resume redials.
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.advance(60000);
  f.connection->checkLinkAfterResume();
  f.advance(60000);
  EXPECT_EQ(f.connection->session().redialCount, 1000);
}

TEST(TrafficDisplay, ShowsKilobytesAndOnlineTimeWhileConnected) {
  ConnectionFixture f;
  f.connection->onConnectButtonClick();
  f.ctx->main.trafficLabel.setText("old");
  f.connection->onTrafficTick();  // still dialling: nothing changes
  EXPECT_EQ(f.ctx->main.trafficLabel.text(), "old");
  f.advance(2000);
  // Connected at 1.5 s; 1000 B/s sent and 4000 B/s received.
  f.advance(10500 - 2000);
  f.connection->onTrafficTick();
  EXPECT_EQ(f.ctx->main.dialStatusBar.panel(1), "Data:9KB/36KB  Time:00:00:10");
  EXPECT_EQ(f.ctx->main.trafficLabel.text(), f.ctx->main.dialStatusBar.panel(1));
  EXPECT_EQ(f.ctx->main.trafficLabel.color(), kRed);
  f.connection->onDisconnectButtonClick();
  EXPECT_EQ(f.ctx->main.trafficLabel.color(), kWindowText);
  EXPECT_EQ(f.ras->counters.statsXmit(), 0u);
}

TEST(StatusReports, NoneForTheAccountsOwnCredentials) {
  ConnectionFixture f;
  connect(f);
  f.advance(400000);
  EXPECT_TRUE(f.scripted.statusReports.empty());
  EXPECT_FALSE(f.connectionTimers().statusReportTimer.enabled());
  f.connection->onDisconnectButtonClick();
  EXPECT_TRUE(f.scripted.stopReports.empty());
}

// Issued credentials through the reference node; the reports go to it too.
void connectIssued(ConnectionFixture& f, const std::string& user = "demo") {
  f.ctx->session.loginUser = user;
  f.ctx->session.checkDigestA =
      checkDigestAOf(userDigestOf(user, f.deployment()), passDigestOf("demo123", f.deployment()), f.deployment());
  f.ctx->session.checkDigestB = checkDigestBOf(f.ctx->session.checkDigestA, f.deployment());
  f.setCatalogue({{"L0", lineValue(f.deployment(), "203.0.113.21", "2")}});
  f.connection->onConnectButtonClick();
  f.advance(2000);
  ASSERT_TRUE(f.connection->vpnConnected()) << f.status();
  ASSERT_FALSE(f.connection->session().ownCredentials);
}

TEST(StatusReports, TwoEarlyReportsThenOnePerPeriod) {
  ConnectionFixture f(true);
  connectIssued(f);
  EXPECT_EQ(f.connectionTimers().statusReportTimer.interval(), 300000);
  f.advance(4000);
  ASSERT_EQ(f.nodeRequests("statuscheck").size(), 1u);
  f.advance(16000);
  EXPECT_EQ(f.nodeRequests("statuscheck").size(), 2u);
  EXPECT_FALSE(f.connectionTimers().firstStatusReportTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().secondStatusReportTimer.enabled());
  f.advance(300000 - 20000);
  auto reports = f.nodeRequests("statuscheck");
  ASSERT_EQ(reports.size(), 3u);
  const auto& form = reports[2].form;
  std::vector<std::string> names;
  for (const auto& [k, v] : form) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"serverip", "userpeerip", "clientip", "uniqueid", "username", "xmitdata",
                                             "recvdata", "onlinetime"}));
  EXPECT_EQ(form[0].second, "203.0.113.21");
  EXPECT_EQ(form[1].second, "198.18.0.7");
  EXPECT_EQ(form[2].second, "172.16.200.2");  // the sim's projection
  EXPECT_EQ(form[3].second, f.connection->session().uniqueId);
  EXPECT_EQ(form[4].second, "demo");
  EXPECT_EQ(form[7].second, "302000");  // counted from the start of the dial
}

TEST(StatusReports, MarkerOnTheFirstReportHangsUpAndSkipsTheSecond) {
  ConnectionFixture f(true);
  connectIssued(f, "crowded");
  f.advance(4000);
  EXPECT_FALSE(f.connection->vpnConnected());
  EXPECT_EQ(f.status(), "Disconnected");
  ASSERT_EQ(f.dialogs.notices().size(), 1u);
  EXPECT_EQ(f.dialogs.notices()[0],
            "Your account has been beyond the online computer connection number, please check the previous "
            "connection is disconnected");
  EXPECT_EQ(f.nodeRequests("stopcheck").size(), 1u);
  f.advance(20000);
  EXPECT_EQ(f.nodeRequests("statuscheck").size(), 1u);
  EXPECT_FALSE(f.connectionTimers().secondStatusReportTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().statusReportTimer.enabled());
}

TEST(StatusReports, MarkerTextsFollowTheirOwnColumnInTraditional) {
  ConnectionFixture f;
  f.ctx->session.languageIndex = 3;
  f.setCatalogue({{"L", lineValue(f.deployment(), ConnectionFixture::kGood, "2")}});
  f.scripted.ipcheckReplies.push_back(base64Encode(base64Encode("vpnuser01")) + f.deployment().separatorFirst +
                                      encodeCredential("vpnpass01", f.deployment()));
  f.connection->onConnectButtonClick();
  f.advance(2000);
  ASSERT_TRUE(f.connection->vpnConnected());
  f.scripted.statusReplies.push_back(f.deployment().markerUsedUp);
  f.advance(4000);
  ASSERT_EQ(f.dialogs.notices().size(), 1u);
  EXPECT_EQ(f.dialogs.notices()[0], toTraditionalText(*f.ctx->platform.charMapping, "您的帐户使用时间已用完，请充值后再试"));
}

TEST(StatusReports, FailingNodeKeepsTheFirstReportRetrying) {
  ConnectionFixture f(true);
  connectIssued(f);
  f.node->setFailure("statuscheck", {refnode::FailureSwitch::Mode::Http500, 0});
  f.advance(12000);
  EXPECT_EQ(f.nodeRequests("statuscheck").size(), 3u);
  EXPECT_TRUE(f.connectionTimers().firstStatusReportTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().secondStatusReportTimer.enabled());
  f.node->setFailure("statuscheck", {});
  f.advance(4000);
  EXPECT_FALSE(f.connectionTimers().firstStatusReportTimer.enabled());
  EXPECT_TRUE(f.connectionTimers().secondStatusReportTimer.enabled());
}

// A report that keeps the window's thread waiting 6 s: the user's click on
// "disconnect" and a tick of the traffic display fall due meanwhile. Neither
// runs inside the request. Afterwards the report's own steps finish first, then
// the click runs; the tick, still held, runs where the click lets pending
// messages run (after its stop report), before the click stops its timer.
TEST(StatusReports, ClickAndTickDuringAReportRunAfterItClickFirst) {
  ConnectionFixture f(true);
  connectIssued(f);
  Label& traffic = f.ctx->main.trafficLabel;
  std::string labelAtClick;
  bool reportDoneAtClick = false;
  f.timedHttp.takesMs = 6000;
  f.timedHttp.meanwhile = [&] {
    traffic.setText("while the report waits");
    f.scheduler().post([&] {
      labelAtClick = traffic.text();
      reportDoneAtClick = !f.connectionTimers().firstStatusReportTimer.enabled();
      traffic.setText("clicked");
      f.timedHttp.takesMs = 0;
      f.connection->onDisconnectButtonClick();
    });
  };
  f.advance(4000);  // the first report falls due
  std::vector<std::string> order;
  for (const auto& r : f.node->requests())
    if (r.endpoint == "statuscheck" || r.endpoint == "stopcheck") order.push_back(r.endpoint);
  EXPECT_EQ(order, (std::vector<std::string>{"statuscheck", "stopcheck"}));
  EXPECT_TRUE(reportDoneAtClick);
  EXPECT_EQ(labelAtClick, "while the report waits");    // no tick before the click
  EXPECT_EQ(traffic.text().rfind("Data:", 0), 0u) << traffic.text();  // the tick, inside the click
  EXPECT_TRUE(f.connectionTimers().secondStatusReportTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().trafficTimer.enabled());
  EXPECT_FALSE(f.connection->vpnConnected());
}

TEST(StopReport, FieldsAndOnlineTimeAfterNinetySeconds) {
  ConnectionFixture f(true);
  connectIssued(f);
  f.advance(88000);  // 90 s after the dial started
  f.connection->onDisconnectButtonClick();
  auto stops = f.nodeRequests("stopcheck");
  ASSERT_EQ(stops.size(), 1u);
  const auto& form = stops[0].form;
  std::vector<std::string> names;
  for (const auto& [k, v] : form) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"serverip", "clientip", "uniqueid", "username", "xmitdata", "recvdata",
                                             "onlinetime"}));
  EXPECT_EQ(form[0].second, "203.0.113.21");
  EXPECT_EQ(form[1].second, "198.18.0.7");
  EXPECT_EQ(form[2].second, f.connection->session().uniqueId);
  EXPECT_EQ(form[3].second, "demo");
  EXPECT_EQ(form[6].second, "90000");
  EXPECT_TRUE(f.unlocked());
  EXPECT_FALSE(f.entryExists());
}

// The window's close and the advanced settings ask whether the connection is
// up while the stop report waits: it still is. A dial that never came up is not.
TEST(StopReport, SentWhileTheConnectionStillCountsAsUp) {
  ConnectionFixture f(true);
  connectIssued(f);
  std::vector<bool> upWhenDisconnecting, upDuringReport;
  f.controls->onChange = [&](ConnectionState to) {
    if (to == ConnectionState::Disconnecting) upWhenDisconnecting.push_back(f.connection->vpnConnected());
  };
  f.timedHttp.takesMs = 1000;
  f.timedHttp.meanwhile = [&] { upDuringReport.push_back(f.connection->vpnConnected()); };
  f.connection->onDisconnectButtonClick();
  ASSERT_EQ(f.nodeRequests("stopcheck").size(), 1u);
  EXPECT_EQ(upDuringReport, std::vector<bool>{true});
  EXPECT_FALSE(f.connection->vpnConnected());

  f.timedHttp.takesMs = 0;
  f.connection->onConnectButtonClick();
  ASSERT_EQ(f.connection->state(), ConnectionState::Dialling);
  f.connection->onDisconnectButtonClick();
  EXPECT_EQ(upWhenDisconnecting, (std::vector<bool>{true, false}));
}

TEST(StopReport, NotSentForAConnectionThatHasDropped) {
  ConnectionFixture f;
  f.setCatalogue({{"L", lineValue(f.deployment(), ConnectionFixture::kGood, "2")}});
  f.scripted.ipcheckReplies.push_back(base64Encode(base64Encode("vpnuser01")) + f.deployment().separatorFirst +
                                      encodeCredential("vpnpass01", f.deployment()));
  f.connection->onConnectButtonClick();
  f.advance(2000);
  ASSERT_FALSE(f.connection->session().ownCredentials);
  f.simRas().dropConnection(f.connection->session().connectionHandle);
  f.connection->onDisconnectButtonClick();
  EXPECT_TRUE(f.scripted.stopReports.empty());
}

TEST(Disconnect, OnlyTheButtonStopsTheAutoChange) {
  ConnectionFixture f;
  f.ctx->main.autoChangeCheck.setChecked(true);
  connect(f);
  ASSERT_TRUE(f.timers().autoChangeTimer.enabled());
  f.connection->hangUpForLineChange();
  EXPECT_TRUE(f.timers().autoChangeTimer.enabled());
  EXPECT_TRUE(f.unlocked());
  EXPECT_EQ(f.steps.count("release"), 1);
  f.connection->onDisconnectButtonClick();
  EXPECT_FALSE(f.timers().autoChangeTimer.enabled());
  EXPECT_EQ(f.ctx->main.dialStatusBar.panel(0), "Disconnected");
  EXPECT_EQ(f.status(), "Disconected");
}

TEST(Disconnect, HangupOfAValidNameWithoutEntryDoesNothing) {
  ConnectionFixture f;
  f.connection->session().entryName = "0101000";
  f.connection->hangUpEntry();
  EXPECT_EQ(f.faulty.deletes, 0);
  EXPECT_EQ(f.faulty.hangUps, 0);
}

TEST(Disconnect, DuringTheDialHangsUpAndDeletesTheEntry) {
  ConnectionFixture f;
  f.connection->onConnectButtonClick();
  ASSERT_TRUE(f.entryExists());
  f.connection->onDisconnectButtonClick();
  EXPECT_FALSE(f.entryExists());
  EXPECT_EQ(f.connection->session().connectionHandle, 0u);
  std::vector<RasConnInfo> active;
  f.faulty.enumConnections(active);
  EXPECT_TRUE(active.empty());
  // The progress monitor stays until it sees a result; it never reports one now.
  f.advance(20000);
  EXPECT_EQ(f.status(), "Disconected");
  EXPECT_FALSE(f.connection->vpnConnected());
}

}  // namespace
}  // namespace zq::conntest
