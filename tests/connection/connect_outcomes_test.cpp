// The connect sequence end to end against the simulated dialer: what the user
// sees and what is left running after each way a connection attempt can end.
#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace zq::conntest {
namespace {

// One row of the outcome table: how the attempt is set up, how long simulated time runs after the
// click, and the state expected afterwards. Timer flags and connected and locked default to false,
// so each row names only what must be on.
struct Outcome {
  const char* name;
  // A non-empty server replaces the catalogue with one HK-01 line at that address; the simulated
  // dialer's answer depends on the address, as the status texts in the table show.
  std::string server;  // "" keeps the good server
  // Non-zero values make the faulty dialer fail writing the entry or starting the dial, with that
  // error code.
  int failSetEntry = 0;
  int failDial = 0;
  // Simulated milliseconds run after the click; the default 16000 outlasts the 14 s check.
  std::int64_t waitMs = 16000;
  std::string status;  // statusLabel afterwards (English)
  bool connected = false;
  bool locked = false;
  bool dialProgressTimer = false, dialCheckTimer = false, dropWatchTimer = false, trafficTimer = false;
  // Compared as a prefix of the single notice shown.
  const char* message = nullptr;  // start of a message box, if one is shown
};

// Parameterised over Outcome rows; each row runs in a fresh ConnectionFixture.
class ConnectOutcome : public ::testing::TestWithParam<Outcome> {};

TEST_P(ConnectOutcome, LeavesTheExpectedState) {
  const Outcome& o = GetParam();
  ConnectionFixture f;
  if (!o.server.empty()) f.setCatalogue({{"HK-01", lineValue(f.deployment(), o.server, "1")}});
  f.faulty.failSetEntry = o.failSetEntry;
  f.faulty.failDial = o.failDial;

  // The click starts the sequence and advance runs the simulated clock, firing the timers due in
  // that span.
  f.connection->onConnectButtonClick();
  f.advance(o.waitMs);

  EXPECT_EQ(f.status(), o.status);
  EXPECT_EQ(f.connection->vpnConnected(), o.connected);
  // Locked and unlocked each have their own predicate, so a row asserts that one of them holds,
  // not merely that the other fails.
  if (o.locked)
    EXPECT_TRUE(f.locked());
  else
    EXPECT_TRUE(f.unlocked());
  EXPECT_EQ(f.connectionTimers().dialProgressTimer.enabled(), o.dialProgressTimer);
  EXPECT_EQ(f.connectionTimers().dialCheckTimer.enabled(), o.dialCheckTimer);
  EXPECT_EQ(f.connectionTimers().dropWatchTimer.enabled(), o.dropWatchTimer);
  EXPECT_EQ(f.connectionTimers().trafficTimer.enabled(), o.trafficTimer);
  // The temporary entry never outlives the attempt's outcome.
  EXPECT_FALSE(f.entryExists());
  // Its name stays recorded only while the connection may be up.
  EXPECT_EQ(f.steps.dialUps,
            o.connected ? std::vector<std::string>{f.connection->session().entryName} : std::vector<std::string>{});
  if (o.message) {
    ASSERT_EQ(f.dialogs.notices().size(), 1u);
    // rfind from position 0 can only match at the start, so this is a starts-with test on the
    // notice.
    EXPECT_EQ(f.dialogs.notices()[0].rfind(o.message, 0), 0u) << f.dialogs.notices()[0];
  } else {
    EXPECT_TRUE(f.dialogs.notices().empty());
  }
  // No row, failing or not, shows a warning or error dialog; failures reach the user through the
  // status and notices.
  EXPECT_TRUE(f.dialogs.texts("warning").empty());
  EXPECT_TRUE(f.dialogs.texts("error").empty());
}

// Instances are named by each row's name field through the last lambda. The successful row stays
// locked with the drop watch and traffic timers on; refused rows end unlocked with no timer;
// noAnswer keeps only the progress timer; entryWrite shows a notice.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectOutcome,
    ::testing::Values(
        Outcome{.name = "success",
                .server = "",
                .waitMs = 3000,
                .status = "Connected",
                .connected = true,
                .locked = true,
                .dropWatchTimer = true,
                .trafficTimer = true},
        Outcome{.name = "auth691",
                .server = "203.0.113.50",
                .waitMs = 3000,
                .status = "Error:691 Username or password cannot be verified"},
        Outcome{.name = "line619",
                .server = "203.0.113.119",
                .waitMs = 3000,
                .status = "Error:619 May your network to limit or the line fault"},
        Outcome{.name = "system633",
                .server = "203.0.113.133",
                .waitMs = 3000,
                .status = "Error:633 System fault, please open the client or restart the computer"},
        Outcome{.name = "other720",
                .server = "203.0.113.120",
                .waitMs = 3000,
                .status = "Error:720 Unable to connect, please replace the line"},
        Outcome{.name = "first602",
                .server = "203.0.113.102",
                .waitMs = 3000,
                .status = "Error:602 Unable to connect, please replace the line"},
        // Nobody answers: the 14 s check decides; the progress monitor keeps running.
        Outcome{.name = "noAnswer",
                .server = ConnectionFixture::kSilent,
                .waitMs = 15000,
                .status = "Unable to connect, please replace the other line retry",
                .dialProgressTimer = true},
        Outcome{
            .name = "dialStart",
            .server = "",
            .failDial = 633,
            .waitMs = 1000,
            .status =
                "Error cole:633-The modem or other connecting device is already in use or is not configured properly."},
        Outcome{.name = "entryWrite",
                .server = "",
                .failSetEntry = 5,
                .waitMs = 1000,
                .status = "Disconected",
                .message = "Unable to establish a connection, please try one or more of the following operation:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectSequence, NothingIsDecidedBeforeTheDialer) {
  // While the dial is in progress (state 601 or a progress state) nothing fails.
  ConnectionFixture f;
  f.connection->onConnectButtonClick();
  // The click locks the controls at once and shows the connecting texts before the dialer has
  // answered.
  EXPECT_TRUE(f.locked());
  EXPECT_EQ(f.ctx->main.dialStatusBar.panel(0), "Connecting....");
  EXPECT_EQ(f.ctx->main.connectedLineLabel.text(), "Line:HK-01");
  // Before any progress event the simulated connection state is unknown.
  EXPECT_EQ(f.ras->dialer.connectState(), kRasStateUnknown);
  // A tick in that unknown state keeps the progress timer running and the temporary entry in place
  // instead of counting as a failure.
  f.connection->onDialProgressTick();
  EXPECT_TRUE(f.connectionTimers().dialProgressTimer.enabled());
  EXPECT_TRUE(f.entryExists());
  // After one simulated second the dial check timer is armed and the status still reads
  // connecting.
  f.advance(1000);
  EXPECT_EQ(f.status(), "Connecting...");
  EXPECT_TRUE(f.connectionTimers().dialCheckTimer.enabled());
}

TEST(ConnectSequence, ChineseStatusTexts) {
  ConnectionFixture f;
  // Language index 0 picks the Chinese status text for the same 691 refusal as the auth691 row.
  f.ctx->session.languageIndex = 0;
  f.setCatalogue({{"HK-01", lineValue(f.deployment(), "203.0.113.50", "1")}});
  f.connection->onConnectButtonClick();
  f.advance(3000);
  EXPECT_EQ(f.status(), "错误：691 用户名和密码无法验证");
}

TEST(ConnectSequence, OptionRuleFailureStopsBeforeAnythingElse) {
  ConnectionFixture f;
  f.ctx->main.autoChangeCheck.setChecked(true);
  f.ctx->main.redialCheck.setChecked(true);
  f.ctx->main.autoChangeSecondsEdit.setText("abc");  // never looked at: rule 1 fails first
  f.connection->onConnectButtonClick();
  // A single warning, naming the conflict between redial and auto-change.
  ASSERT_EQ(f.dialogs.texts("warning").size(), 1u);
  EXPECT_EQ(f.dialogs.texts("warning")[0], "Auto redial and Auto Change IP cannot simultaneously enabled");
  EXPECT_TRUE(f.ctx->options.autoChangeFlag == OptionFlag::Unset);  // nothing stored
  EXPECT_TRUE(f.unlocked());
  // Neither hang-up nor entry delete reached the dialer, so this rule is checked before any dialer
  // work.
  EXPECT_EQ(f.faulty.hangUps + f.faulty.deletes, 0);
}

TEST(ConnectSequence, NonNumberIntervalEndsWithTheConversionError) {
  ConnectionFixture f;
  f.ctx->main.redialSecondsEdit.setText("1x");
  // The invalid redial interval makes the handler throw ConvertError, and the controls are still
  // unlocked afterwards.
  EXPECT_THROW(f.connection->onConnectButtonClick(), ConvertError);
  EXPECT_TRUE(f.unlocked());
}

TEST(ConnectSequence, EmptyLineSelectionFocusesTheLineBox) {
  ConnectionFixture f;
  // No line selected in the combo while a table row is focused.
  f.ctx->main.lineBox.setItemIndex(-1);
  LineRecord record;
  record.name = "HK-01";
  const RowId row = f.lines.append(record);
  f.lines.setFocused(row);
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.lines.currentNode, row);  // taken before the selection is looked at
  // The handler asks for focus on the line box instead of dialling, and shows no notice.
  EXPECT_EQ(f.ctx->main.lineBox.focusRequests(), 1);
  EXPECT_TRUE(f.dialogs.notices().empty());
  EXPECT_TRUE(f.unlocked());
  EXPECT_EQ(f.ctx->options.autoChangeFlag, OptionFlag::Off);  // the options were stored all the same
}

TEST(ConnectSequence, ExpiredAccountStopsOnlyTheButton) {
  ConnectionFixture f;
  f.ctx->session.accountExpired = true;
  // The expired account stops the button before the dial: one notice, controls unlocked, progress
  // timer off.
  f.connection->onConnectButtonClick();
  ASSERT_EQ(f.dialogs.notices().size(), 1u);
  EXPECT_EQ(f.dialogs.notices()[0], "你的账户已过期，请充值后重新登录连接");  // in the English interface too
  EXPECT_TRUE(f.unlocked());
  EXPECT_FALSE(f.connectionTimers().dialProgressTimer.enabled());

  f.connection->dialForLineChange();  // the line change dials anyway
  EXPECT_TRUE(f.connectionTimers().dialProgressTimer.enabled());
}

TEST(ConnectSequence, BrowserCleanupOnlyOnTheButton) {
  ConnectionFixture f;
  f.ctx->main.cleanBrowserCheck.setChecked(true);
  // The line-change dial never runs the browser cleanup, even with the option checked.
  f.connection->dialForLineChange();
  EXPECT_EQ(f.steps.count("cleanBrowser"), 0);
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.steps.count("cleanBrowser"), 1);

  // A failing cleanup ends the handler silently before anything is locked.
  ConnectionFixture g;
  g.ctx->main.cleanBrowserCheck.setChecked(true);
  // cleanupThrows makes the cleanup step throw.
  g.steps.cleanupThrows = true;
  g.connection->onConnectButtonClick();
  // The status still holds the cleanup text, so nothing ran after the cleanup.
  EXPECT_EQ(g.status(), "cleaning IE cache and cookies");
  EXPECT_TRUE(g.unlocked());
  EXPECT_FALSE(g.connectionTimers().dialProgressTimer.enabled());
}

TEST(ConnectSequence, MissingCatalogueEntryKeepsTheControlsLocked) {
  ConnectionFixture f;
  f.ctx->main.lineBox.setItems({"HK-01", "GONE"});
  // GONE is in the combo but not in the catalogue.
  f.selectLine("GONE");
  f.connection->onConnectButtonClick();
  ASSERT_EQ(f.dialogs.notices().size(), 1u);
  EXPECT_EQ(f.dialogs.notices()[0], "Error occurred, please close the program to run");
  // After the notice the controls stay locked; only the disconnect button unlocks them.
  EXPECT_TRUE(f.locked());
  f.connection->onDisconnectButtonClick();
  EXPECT_TRUE(f.unlocked());
}

TEST(ConnectSequence, BadModeNumberStopsWithTheConversionError) {
  ConnectionFixture f;
  f.setCatalogue({{"HK-01", lineValue(f.deployment(), ConnectionFixture::kGood, "1", "1", "x")}});
  EXPECT_THROW(f.connection->onConnectButtonClick(), ConvertError);
  // Unlike the interval error, this one is thrown after the controls were locked, and they stay
  // locked.
  EXPECT_TRUE(f.locked());
}

TEST(ConnectSequence, LinesWithoutAModeDial) {
  // Three endings after the mark: ,1 gives a protocol piece without a mode, ,1| an empty mode
  // after the bar, and the empty ending leaves only three fields.
  for (const char* protocol : {",1", ",1|", ""}) {
    SCOPED_TRACE(protocol);
    ConnectionFixture f;
    f.setCatalogue({{"HK-01", encodeLineAddress(ConnectionFixture::kGood, f.deployment()) + ",98%,1" + protocol}});
    f.connection->onConnectButtonClick();
    EXPECT_TRUE(f.connectionTimers().dialProgressTimer.enabled());
    // The simulated editor's phone number is the server address, so the dial went to the line's
    // server.
    EXPECT_EQ(f.ras->editor.props.localPhoneNumber, ConnectionFixture::kGood);
    if (*protocol) {  // mode one over PPTP: the simulated server accepts it
      f.advance(3000);
      EXPECT_EQ(f.status(), "Connected");
    }
  }
}

TEST(ConnectSequence, CompositeLineWithoutMembersEndsUnlocked) {
  ConnectionFixture f;
  // The composite's last piece, JP, matches none of the other lines, HK-01 being the only one, so
  // no member can be chosen.
  f.setCatalogue({{"智能", lineValue(f.deployment(), ConnectionFixture::kGood, "1", "1", "2", "JP")},
                  {"HK-01", lineValue(f.deployment(), ConnectionFixture::kGood, "1")}});
  // Left over from an earlier connection: the failed attempt stops them too.
  f.connectionTimers().trafficTimer.setEnabled(true);
  f.connectionTimers().statusReportTimer.setEnabled(true);
  f.connection->onConnectButtonClick();
  ASSERT_EQ(f.dialogs.notices().size(), 1u);
  EXPECT_EQ(f.dialogs.notices()[0], "No line matches this smart line, please choose another line");
  EXPECT_TRUE(f.unlocked());
  // Progress, traffic and status-report timers all end off.
  EXPECT_FALSE(f.connectionTimers().dialProgressTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().trafficTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().statusReportTimer.enabled());
  EXPECT_EQ(f.faulty.deletes, 4);  // the hang-up before the attempt and the one ending it
}

TEST(ConnectSequence, CompositeLineDialsAMember) {
  ConnectionFixture f;
  // The last piece HK picks HK-01, whose own server and value then take the composite's place.
  f.setCatalogue({{"智能", lineValue(f.deployment(), ConnectionFixture::kGood, "1", "1", "2", "HK")},
                  {"HK-01", lineValue(f.deployment(), "203.0.113.21", "4")}});
  f.connection->onConnectButtonClick();
  EXPECT_EQ(f.connection->session().lineServer, "203.0.113.21");
  // The dial user name is built from the member's value, not the composite's.
  EXPECT_EQ(f.ras->editor.userName, "radiuszel04\\demo");
  f.advance(3000);
  EXPECT_EQ(f.status(), "Connected");
}

TEST(ConnectSequence, NetworkStepsAndAutoChangeArming) {
  ConnectionFixture f;
  // Local lock checked plus auto-change at 180 s.
  f.ctx->main.localLockCheck.setChecked(true);
  f.ctx->main.autoChangeCheck.setChecked(true);
  f.ctx->main.autoChangeSecondsEdit.setText("180");
  f.connection->onConnectButtonClick();
  // With no route type the steps are the IPv6 block, the global route and a lock on the line's
  // server address.
  EXPECT_EQ(f.steps.calls, (std::vector<std::string>{"ipv6Block", "globalRoute", "lock:203.0.113.11"}));
  EXPECT_TRUE(f.timers().autoChangeTimer.enabled());
  // The interval is the stored seconds plus 10, in milliseconds: (180 + 10) × 1000 = 190000.
  EXPECT_EQ(f.timers().autoChangeTimer.interval(), 190000);
  // The tray minimize timer is armed and the traffic label is cleared.
  EXPECT_TRUE(f.timers().trayMinimizeTimer.enabled());
  EXPECT_TRUE(f.ctx->main.trafficLabel.text().empty());

  // The variant leaves the auto-change timer as it is.
  f.timers().autoChangeTimer.setInterval(55000);
  f.connection->dialForLineChange();
  EXPECT_EQ(f.timers().autoChangeTimer.interval(), 55000);
}

// The stored interval at the moment of the failure decides: from 30 s on the
// next line is dialled at once (the options may have been stored since the connect).
TEST(ConnectSequence, FailureWithAutoChangeStartsTheNextLineAtOnce) {
  // 60 gives an immediate change and (60 + 10) × 1000 = 70000; 30 still changes, giving 40000; 29
  // is below the limit, so no change, and the timer keeps the 70000 armed at connect.
  struct Case {
    const char* storedSeconds;
    bool changes;
    int interval;  // of the auto-change timer afterwards
  } cases[] = {{"60", true, 70000}, {"30", true, 40000}, {"29", false, 70000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedSeconds);
    ConnectionFixture f;
    f.setCatalogue({{"HK-01", lineValue(f.deployment(), "203.0.113.50", "1")}});
    f.ctx->main.autoChangeCheck.setChecked(true);
    // The connect arms the auto-change timer from 60 s.
    f.ctx->main.autoChangeSecondsEdit.setText("60");
    f.connection->onConnectButtonClick();
    // Changes the stored value after the connect, before the 691 refusal arrives.
    f.ctx->options.autoChangeTime = c.storedSeconds;
    f.advance(3000);
    // The autoChangeTimer step counts the immediate line change.
    EXPECT_EQ(f.steps.count("autoChangeTimer"), c.changes ? 1 : 0);
    EXPECT_TRUE(f.timers().autoChangeTimer.enabled());
    EXPECT_EQ(f.timers().autoChangeTimer.interval(), c.interval);
  }
}

TEST(ConnectSequence, LateConfirmationWithAutoChangeStartsALineChangeAtOnce) {
  ConnectionFixture f;
  f.ctx->main.autoChangeCheck.setChecked(true);
  f.ctx->main.autoChangeSecondsEdit.setText("60");
  f.connection->onConnectButtonClick();
  f.connectionTimers().dialProgressTimer.setEnabled(false);  // as if its ticks had been missed
  f.advance(14000);  // the check confirms, waits its second and changes the line
  EXPECT_TRUE(f.connection->vpnConnected());
  EXPECT_EQ(f.steps.count("autoChangeTimer"), 1);
  EXPECT_TRUE(f.timers().autoChangeTimer.enabled());
  // The timer is armed again at (60 + 10) × 1000 = 70000.
  EXPECT_EQ(f.timers().autoChangeTimer.interval(), 70000);
}

TEST(ConnectSequence, L2tpCheckAndDeviceByProtocolChoice) {
  // The check runs for status 1 only with mode two chosen, and for status 3 with either radio;
  // status 2 never runs it and dials PPTP; a line without the protocol piece dials L2TP with no
  // check.
  struct Case {
    bool modeTwo;            // l2tpRadio checked (else pptpRadio)
    const char* l2tpStatus;  // "" : a line without the protocol piece
    bool checkRuns;
    bool pptpWhenCheckOpens;
  } cases[] = {
      {.modeTwo = false, .l2tpStatus = "1", .checkRuns = false, .pptpWhenCheckOpens = true},
      {.modeTwo = true, .l2tpStatus = "1", .checkRuns = true, .pptpWhenCheckOpens = false},
      {.modeTwo = false, .l2tpStatus = "2", .checkRuns = false, .pptpWhenCheckOpens = true},
      {.modeTwo = true, .l2tpStatus = "2", .checkRuns = false, .pptpWhenCheckOpens = true},
      {.modeTwo = false, .l2tpStatus = "3", .checkRuns = true, .pptpWhenCheckOpens = false},
      {.modeTwo = true, .l2tpStatus = "3", .checkRuns = true, .pptpWhenCheckOpens = false},
      {.modeTwo = false, .l2tpStatus = "", .checkRuns = false, .pptpWhenCheckOpens = false},
      {.modeTwo = true, .l2tpStatus = "", .checkRuns = false, .pptpWhenCheckOpens = false},
  };
  for (const auto& c : cases) {
    for (bool opens : {true, false}) {
      SCOPED_TRACE(std::string(c.modeTwo ? "lp2p " : "pptp ") + "'" + c.l2tpStatus + "'" +
                   (opens ? " opens" : " cannot open"));
      ConnectionFixture f;
      const std::string value = *c.l2tpStatus
                                    ? lineValue(f.deployment(), ConnectionFixture::kGood, "1", c.l2tpStatus)
                                    : encodeLineAddress(ConnectionFixture::kGood, f.deployment()) + ",98%,1";
      f.setCatalogue({{"HK-01", value}});
      f.ctx->main.l2tpRadio.setChecked(c.modeTwo);
      f.ctx->main.pptpRadio.setChecked(!c.modeTwo);
      // l2tpAvailable decides whether the simulated check finds L2TP usable.
      f.steps.l2tpAvailable = opens;
      f.connection->onConnectButtonClick();
      EXPECT_EQ(f.steps.count("l2tpCheck"), c.checkRuns ? 1 : 0);
      // A failed check falls back to PPTP: mode two with status 1 and opens false gives false ||
      // (true && true) = true.
      const bool pptp = c.pptpWhenCheckOpens || (c.checkRuns && !opens);
      EXPECT_EQ(f.ras->editor.props.deviceName, pptp ? "WAN Miniport (PPTP)" : "WAN Miniport (L2TP)");
      // Device and strategy go together: the PPTP device with PptpFirst, the L2TP device with
      // L2tpOnly.
      EXPECT_EQ(f.ras->editor.props.vpnStrategy, pptp ? VpnStrategy::PptpFirst : VpnStrategy::L2tpOnly);
      EXPECT_TRUE(f.connectionTimers().dialProgressTimer.enabled());  // the dial started
    }
  }
}

// The network steps around one connection, in order: set up before the dial,
// the route type's routes and the DNS once connected, released whenever the
// connection ends.
TEST(ConnectSequence, NetworkStepsAroundAConnection) {
  // With a route type chosen and no local lock the set-up steps are ipv6Block, noGlobalRoute and
  // unlock, unlike the globalRoute and lock pair in the arming test.
  const std::vector<std::string> setUp{"ipv6Block", "noGlobalRoute", "unlock"};  // a route type, no local lock
  auto withRouteType = [](ConnectionFixture& f) {
    f.ctx->main.routeTypeBox.setItems({"全局", "游戏"});
    f.ctx->main.routeTypeBox.setItemIndex(1);
  };
  // Once connected, the route type's routes and the VPN DNS follow the set-up steps.
  auto connected = [](const std::vector<std::string>& before) {
    std::vector<std::string> calls = before;
    calls.insert(calls.end(), {"routes:游戏", "vpnDns"});
    return calls;
  };
  {
    SCOPED_TRACE("a dial the dialer refuses to start");
    ConnectionFixture f;
    withRouteType(f);
    f.faulty.failDial = 633;
    f.connection->onConnectButtonClick();
    auto expected = setUp;
    expected.push_back("release");
    // A refused start gives the set-up steps and then one release straight away.
    EXPECT_EQ(f.steps.calls, expected);
  }
  {
    SCOPED_TRACE("failed dial");
    ConnectionFixture f;
    withRouteType(f);
    f.setCatalogue({{"HK-01", lineValue(f.deployment(), "203.0.113.50", "1")}});
    f.connection->onConnectButtonClick();
    // Until the refusal arrives only the set-up steps have run; the release comes with the 691.
    EXPECT_EQ(f.steps.calls, setUp);
    f.advance(3000);
    auto expected = setUp;
    expected.push_back("release");
    EXPECT_EQ(f.steps.calls, expected);
  }
  {
    SCOPED_TRACE("drop");
    ConnectionFixture f;
    withRouteType(f);
    f.connection->onConnectButtonClick();
    f.advance(3000);
    EXPECT_EQ(f.steps.calls, connected(setUp));
    f.simRas().dropConnection(f.connection->session().connectionHandle);
    f.advance(20000);
    auto expected = connected(setUp);
    expected.push_back("release");
    // The drop check repeats until the user acts; each round releases again.
    ASSERT_GE(f.steps.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(f.steps.calls.begin(), f.steps.calls.begin() + expected.size()), expected);
    // Every call after the expected prefix is another release, so the release count is those extra
    // calls plus the one in the prefix.
    EXPECT_EQ(f.steps.count("release"), int(f.steps.calls.size() - expected.size()) + 1);
  }
  {
    SCOPED_TRACE("disconnect");
    ConnectionFixture f;
    withRouteType(f);
    f.connection->onConnectButtonClick();
    f.advance(3000);
    f.connection->onDisconnectButtonClick();
    auto expected = connected(setUp);
    expected.push_back("release");
    // A disconnect releases exactly once.
    EXPECT_EQ(f.steps.calls, expected);
  }
}

TEST(ConnectSequence, ConnectionConfirmedOnlyByTheLateCheck) {
  ConnectionFixture f;
  f.connection->onConnectButtonClick();
  f.connectionTimers().dialProgressTimer.setEnabled(false);  // as if its ticks had been missed
  f.advance(14000);
  EXPECT_EQ(f.status(), "Connected");
  EXPECT_TRUE(f.connection->vpnConnected());
  // The late check alone confirms: drop watch on, check timer off and the temporary entry deleted.
  EXPECT_TRUE(f.connectionTimers().dropWatchTimer.enabled());
  EXPECT_FALSE(f.connectionTimers().dialCheckTimer.enabled());
  EXPECT_FALSE(f.entryExists());
}

}  // namespace
}  // namespace zq::conntest

namespace zq::conntest {
namespace {

TEST(ConnectSequence, ConnectedWithoutAllRoutesOrDnsStaysUpAndTellsTheUserOnce) {
  struct Case {
    bool routes, dns;
    const char* text;
  } cases[] = {
      {.routes = false, .dns = true, .text = "Connected, but some routes could not be added"},
      {.routes = true, .dns = false, .text = "Connected, but the DNS servers could not be set"},
      {.routes = false, .dns = false,
       .text = "Connected, but some routes could not be added and the DNS servers could not be set"},
  };
  for (const Case& c : cases) {
    ConnectionFixture f;
    f.ctx->main.routeTypeBox.setItems({"全局", "游戏"});
    f.ctx->main.routeTypeBox.setItemIndex(1);
    // routesComplete and dnsWritten choose which network step the simulated steps report as
    // incomplete.
    f.steps.routesComplete = c.routes;
    f.steps.dnsWritten = c.dns;
    f.connection->onConnectButtonClick();
    // 60 s lets the connection settle and shows that the message is not repeated within that time.
    f.advance(60000);
    EXPECT_TRUE(f.connection->vpnConnected()) << c.text;
    EXPECT_EQ(f.status(), c.text);
    // Exactly one tray balloon, its fields joined by |, the second being the status text.
    ASSERT_EQ(f.tray.balloons.size(), 1u) << c.text;
    EXPECT_EQ(f.tray.balloons[0], std::string("Status Info|") + c.text + "|10");
  }
  ConnectionFixture all;  // everything in place: nothing more is said
  all.connection->onConnectButtonClick();
  all.advance(60000);
  EXPECT_EQ(all.status(), "Connected");
  EXPECT_TRUE(all.tray.balloons.empty());
}

}  // namespace
}  // namespace zq::conntest

namespace zq::conntest {
namespace {

TEST(ConnectionStates, EachWayThroughTheConnectionInItsStates) {
  using States = std::vector<std::string>;
  {
    SCOPED_TRACE("up, dropped without redial, up again, disconnected");
    ConnectionFixture f;
    f.connection->onConnectButtonClick();
    f.advance(3000);
    f.simRas().dropConnection(f.connection->session().connectionHandle);
    f.advance(20000);
    // Without redial a drop ends in Dropped with the controls unlocked, ready for a new click.
    EXPECT_EQ(f.connection->state(), ConnectionState::Dropped);
    EXPECT_TRUE(f.unlocked());
    f.connection->onConnectButtonClick();
    f.advance(3000);
    f.connection->onDisconnectButtonClick();
    // seen records each state the controls were given, in order.
    EXPECT_EQ(f.controls->seen, (States{"preparing", "dialling", "connected", "dropped", "preparing", "dialling",
                                        "connected", "disconnecting", "idle"}));
    EXPECT_FALSE(f.connection->vpnConnected());
  }
  {
    SCOPED_TRACE("dropped, the redial fails, the next check redials again: the route type stays locked");
    ConnectionFixture f;
    f.ctx->main.redialCheck.setChecked(true);
    f.ctx->main.gameBox.setEnabled(true);  // as an earlier disconnect leaves it
    f.connection->onConnectButtonClick();
    f.advance(3000);
    // While connected the game box is disabled.
    EXPECT_FALSE(f.ctx->main.gameBox.enabled());
    // From here on the simulated server refuses with 619, so every redial fails.
    f.machine().update([](nlohmann::json& doc) { doc["ras"]["servers"][ConnectionFixture::kGood]["error"] = 619; });
    f.simRas().dropConnection(f.connection->session().connectionHandle);
    // The same 20 s as in the first case brings the drop and the first redial; 31 s more brings
    // the next check's redial.
    f.advance(20000 + 31000);
    EXPECT_EQ(f.controls->seen, (States{"preparing", "dialling", "connected", "dropped", "preparing", "dialling", "idle",
                                        "dropped", "preparing", "dialling", "idle"}));
    // Two redials counted, one per drop check.
    EXPECT_EQ(f.connection->session().redialCount, 2);
    // The game box stays disabled through the failed redials.
    EXPECT_FALSE(f.ctx->main.gameBox.enabled());
    EXPECT_TRUE(f.unlocked());
  }
  {
    SCOPED_TRACE("a dial the server refuses");
    ConnectionFixture f;
    f.setCatalogue({{"HK-01", lineValue(f.deployment(), "203.0.113.50", "1")}});
    f.connection->onConnectButtonClick();
    f.advance(3000);
    // A refused dial never reaches connected.
    EXPECT_EQ(f.controls->seen, (States{"preparing", "dialling", "idle"}));
  }
  {
    SCOPED_TRACE("the line's entry cannot be read: the controls stay locked");
    ConnectionFixture f;
    f.ctx->main.lineBox.setItems({"HK-01", "GONE"});
    f.selectLine("GONE");
    f.connection->onConnectButtonClick();
    // The sequence stops in preparing and the controls stay locked.
    EXPECT_EQ(f.controls->seen, (States{"preparing"}));
    EXPECT_TRUE(f.locked());
  }
  {
    SCOPED_TRACE("the service says too many computers");
    ConnectionFixture f(true);
    Session& s = f.ctx->session;
    s.loginUser = "crowded";
    // The session digests are computed for the crowded user from the deployment, so the service's
    // check sees that login.
    s.checkDigestA = checkDigestAOf(userDigestOf("crowded", f.deployment()), passDigestOf("demo123", f.deployment()),
                                    f.deployment());
    s.checkDigestB = checkDigestBOf(s.checkDigestA, f.deployment());
    f.setCatalogue({{"L0", lineValue(f.deployment(), "203.0.113.21", "2")}});
    f.connection->onConnectButtonClick();
    // Within 6 s the connection comes up and is taken down again, ending in Disconnected.
    f.advance(6000);
    EXPECT_EQ(f.controls->seen, (States{"preparing", "dialling", "connected", "disconnecting", "idle"}));
    EXPECT_EQ(f.status(), "Disconnected");
  }
}

}  // namespace
}  // namespace zq::conntest
