/*
 * Exercises the simulated RAS dialer against a machine document listing servers with different
 * protocols, credentials, forced error codes and timed drops, with time driven by a virtual
 * scheduler. The fixture writes phonebook entries and credentials, then dials with a callback that
 * records each progress state and the last error. Tests advance the scheduler and compare status,
 * projection, statistics, the connection list and the machine file. Restart tests open the same
 * file again to check which dials and lines survive into a new run and what time and traffic they
 * keep.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sim/sim_ras.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

// .11 speaks both protocols and has fixed projection addresses and rates. .25 speaks only pptp and
// .26 only l2tp. .36 and .54 fail with the error they list. .41 drops 30 s after connecting. The
// registry value is what lets L2TP dial.
const char* kDialMachine = R"({
  "registry": {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters": {"values": {"ProhibitIpSec": 1}}},
  "network": {
    "routes": [{"dest": "0.0.0.0", "mask": "0.0.0.0", "next_hop": "192.168.1.1", "if_index": 11}],
    "addresses": [{"addr": "192.168.1.100", "if_index": 11, "mask": "255.255.255.0"}]},
  "hosts": {"hk1.example": ["203.0.113.11"]},
  "ras": {"servers": {
    "203.0.113.11": {"users": {"demo": "demo123"}, "protocols": ["pptp", "l2tp"], "connect_ms": 1000,
                     "client_ip": "172.16.200.11", "server_ip": "172.16.200.1",
                     "tx_bytes_per_s": 1000, "rx_bytes_per_s": 20000},
    "203.0.113.25": {"users": {"demo": "demo123"}, "protocols": ["pptp"], "connect_ms": 1000},
    "203.0.113.26": {"users": {"demo": "demo123"}, "protocols": ["l2tp"], "connect_ms": 1000},
    "203.0.113.36": {"users": {"demo": "demo123"}, "error": 691},
    "198.51.100.54": {"users": {"demo": "demo123"}, "error": 619},
    "198.51.100.41": {"users": {"demo": "demo123"}, "connect_ms": 1000, "drop_after_s": 30,
                      "tx_bytes_per_s": 100, "rx_bytes_per_s": 100}
  }}})";

// Filled by the dial callback: every state in arrival order, and the error from the most recent
// call.
struct Progress {
  std::vector<int> states;
  int lastError = 0;
};

class SimRasTest : public ::testing::Test {
 protected:
  // ras is bound to rig's platform, so rig must stay declared before ras for the reference to be
  // valid when it is initialised.
  SimRasTest() : rig(kDialMachine), ras(*rig.p.ras) {}

  // Writes an entry as the connect sequence does and dials it.
  RasHandle dialEntry(const std::string& entry, const std::string& server, const std::string& user,
                      const std::string& password, VpnStrategy strategy = VpnStrategy::PptpFirst) {
    RasEntryProps props;
    props.deviceType = "vpn";
    // The L2TP miniport is named only for L2tpOnly; every other strategy uses the PPTP one.
    props.deviceName = strategy == VpnStrategy::L2tpOnly ? "WAN Miniport (L2TP)" : "WAN Miniport (PPTP)";
    props.vpnStrategy = strategy;
    props.localPhoneNumber = server;
    EXPECT_TRUE(ras.setEntryProperties(entry, props).ok());
    EXPECT_TRUE(ras.setEntryDialParams(entry, user, password).ok());
    RasDialParams params;
    // The dial uses params read back from the entry, so the stored user name and password are what
    // reach the server.
    EXPECT_TRUE(ras.getEntryDialParams(entry, params).ok());
    RasHandle handle = 0;
    // The callback captures this, so progress lives as long as the fixture.
    EXPECT_TRUE(ras.dial(params, handle, [this](RasHandle, int state, int error) {
      progress.states.push_back(state);
      progress.lastError = error;
    }).ok());
    EXPECT_NE(handle, 0u);
    return handle;
  }

  std::pair<int, int> status(RasHandle h) {
    int state = -1, error = -1;
    EXPECT_TRUE(ras.connectStatus(h, state, error).ok());
    return {state, error};
  }

  SimRig rig;
  RasApi& ras;
  Progress progress;
};

TEST_F(SimRasTest, SuccessfulDialReportsProgressThenConnectedAndCountsTraffic) {
  RasHandle h = dialEntry("05079532045", "hk1.example", "demo", "demo123");
  EXPECT_TRUE(progress.states.empty());  // nothing before the messages are processed
  // Half of the server's 1000 ms connect time is not enough: the line is not connected yet, and
  // projection reports that it is not complete.
  rig.scheduler.advance(500);
  EXPECT_NE(status(h).first, kRasConnected);
  std::string client, server;
  EXPECT_EQ(ras.projection(h, client, server), RasResult::system(kRasErrorProjectionNotComplete));
  rig.scheduler.advance(500);
  ASSERT_FALSE(progress.states.empty());
  EXPECT_EQ(progress.states.back(), kRasConnected);
  EXPECT_EQ(progress.lastError, 0);
  EXPECT_EQ(progress.states.front(), 0);
  EXPECT_EQ(status(h), std::make_pair(kRasConnected, 0));
  EXPECT_EQ(ras.statusText(kRasConnected), "Connected/Online");

  ASSERT_TRUE(ras.projection(h, client, server).ok());
  EXPECT_EQ(client, "172.16.200.11");
  EXPECT_EQ(server, "172.16.200.1");
  std::vector<RasConnInfo> conns;
  ras.enumConnections(conns);
  ASSERT_EQ(conns.size(), 1u);
  EXPECT_EQ(conns[0].handle, h);
  EXPECT_EQ(conns[0].entryName, "05079532045");

  // Starting at 1 shows that statistics overwrites the counts with 0 right after connecting.
  std::uint32_t tx = 1, rx = 1;
  ASSERT_TRUE(ras.statistics(h, tx, rx).ok());
  EXPECT_EQ(tx, 0u);
  // Ten seconds at 1000 B/s sent and 20,000 B/s received gives 10,000 and 200,000.
  rig.scheduler.advance(10'000);
  ASSERT_TRUE(ras.statistics(h, tx, rx).ok());
  EXPECT_EQ(tx, 10'000u);
  EXPECT_EQ(rx, 200'000u);

  // The connection is in the machine file, and so are the VPN interface's rows.
  auto disk = rig.disk();
  EXPECT_EQ(disk["ras"]["connections"][0]["state"], kRasConnected);
  EXPECT_EQ(disk["ras"]["connections"][0]["server"], "203.0.113.11");
  EXPECT_EQ(disk["ras"]["connections"][0]["protocol"], "pptp");
  std::vector<IpAddrRow> addrs;
  rig.p.ipHelper->addressTable(addrs, true);
  // The line adds a second address row for the VPN interface, and hanging up leaves only the LAN's
  // row.
  EXPECT_EQ(addrs.size(), 2u);

  EXPECT_TRUE(ras.hangUp(h, 3000).ok());
  int state = 0, error = 0;
  EXPECT_EQ(ras.connectStatus(h, state, error), RasResult::system(kRasErrorInvalidHandle));
  ras.enumConnections(conns);
  EXPECT_TRUE(conns.empty());
  rig.p.ipHelper->addressTable(addrs, true);
  EXPECT_EQ(addrs.size(), 1u);
}

TEST_F(SimRasTest, AStalledHangUpLeavesTheConnectionUpAndSaysSo) {
  RasHandle h = dialEntry("05079532045", "hk1.example", "demo", "demo123");
  rig.scheduler.advance(1000);
  ASSERT_EQ(status(h).first, kRasConnected);
  // A nonzero stalled_hang_ups makes a hang-up report stillUp and keep the line. Each such hang-up
  // lowers the stored count by one.
  rig.machine->update([](nlohmann::json& doc) { doc["ras"]["stalled_hang_ups"] = 1; });

  EXPECT_EQ(ras.hangUp(h, 3000), RasResult::stillUp());
  EXPECT_EQ(status(h), std::make_pair(kRasConnected, 0));
  std::vector<RasConnInfo> conns;
  ras.enumConnections(conns);
  ASSERT_EQ(conns.size(), 1u);
  EXPECT_EQ(rig.disk()["ras"]["stalled_hang_ups"], 0);

  // The count used up, the next hang-up ends it.
  EXPECT_TRUE(ras.hangUp(h, 3000).ok());
  ras.enumConnections(conns);
  EXPECT_TRUE(conns.empty());
}

// A wrong password and an unknown user both end in the auth failure constant. .36 and .54 end in
// the number the document gives them. An L2TP-only dial to a PPTP-only server ends unreachable.
TEST_F(SimRasTest, DialFailuresEndWithTheirErrorCode) {
  struct Case {
    const char* server;
    const char* user;
    const char* password;
    VpnStrategy strategy;
    int error;
  } cases[] = {
      {.server = "203.0.113.11",
       .user = "demo",
       .password = "wrong",
       .strategy = VpnStrategy::PptpFirst,
       .error = kRasErrorAuthFailure},
      {.server = "203.0.113.11",
       .user = "nobody",
       .password = "demo123",
       .strategy = VpnStrategy::PptpFirst,
       .error = kRasErrorAuthFailure},
      {.server = "203.0.113.36",
       .user = "demo",
       .password = "demo123",
       .strategy = VpnStrategy::PptpFirst,
       .error = 691},
      {.server = "198.51.100.54",
       .user = "demo",
       .password = "demo123",
       .strategy = VpnStrategy::PptpFirst,
       .error = 619},
      {.server = "203.0.113.25",
       .user = "demo",
       .password = "demo123",
       .strategy = VpnStrategy::L2tpOnly,
       .error = kRasErrorVpnUnreachable},  // speaks PPTP only
  };
  int n = 0;
  for (const auto& c : cases) {
    progress = {};
    // Each case gets its own entry name, and progress is reset first, so lastError comes from this
    // dial only.
    RasHandle h = dialEntry("entry" + std::to_string(n++), c.server, c.user, c.password, c.strategy);
    rig.scheduler.advance(5000);
    EXPECT_EQ(progress.lastError, c.error) << c.server << " " << c.user;
    auto [state, error] = status(h);
    EXPECT_NE(state, kRasConnected);
    EXPECT_EQ(error, c.error);
    std::vector<RasConnInfo> conns;
    ras.enumConnections(conns);
    EXPECT_TRUE(conns.empty()) << c.server;
    // Hanging up a failed dial still succeeds, which releases its handle.
    EXPECT_TRUE(ras.hangUp(h, 3000).ok());
  }
  EXPECT_FALSE(ras.statusText(691).empty());
  EXPECT_NE(ras.statusText(691), ras.statusText(619));
}

TEST_F(SimRasTest, PptpFirstFallsBackAndL2tpNeedsProhibitIpSec) {
  // Each "first" strategy falls back to the other protocol on a server that
  // speaks only that one.
  struct Case {
    VpnStrategy strategy;
    const char* server;
    const char* protocol;
  };
  // A PptpFirst dial to the l2tp-only server connects over l2tp, and an L2tpFirst dial to the
  // pptp-only server connects over pptp. The protocol recorded in the machine file shows which one
  // was used.
  for (const Case& c : {Case{VpnStrategy::PptpFirst, "203.0.113.26", "l2tp"},
                        Case{VpnStrategy::L2tpFirst, "203.0.113.25", "pptp"}}) {
    RasHandle h = dialEntry("a", c.server, "demo", "demo123", c.strategy);
    rig.scheduler.advance(2000);
    EXPECT_EQ(status(h).first, kRasConnected) << c.server;
    EXPECT_EQ(rig.disk()["ras"]["connections"][0]["protocol"], std::string(c.protocol)) << c.server;
    ras.hangUp(h, 0);
  }

  // The name's letter case differs from the document's key, yet clearing the value makes L2TP-only
  // dials fail. So the value is expected to be found regardless of case.
  rig.p.registry->writeValue(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters",
                             "ProhibitIPSec", RegValue::number(0));
  RasHandle h = dialEntry("b", "203.0.113.11", "demo", "demo123", VpnStrategy::L2tpOnly);
  rig.scheduler.advance(2000);
  EXPECT_EQ(status(h).second, kRasErrorL2tpSecurity);
}

TEST_F(SimRasTest, UnknownServerNeverAnswers) {
  RasHandle h = dialEntry("x", "192.0.2.77", "demo", "demo123");
  // Ten minutes pass with no answer from an address that has no server entry. The dial stays
  // listed and never reports an error.
  rig.scheduler.advance(600'000);
  auto [state, error] = status(h);
  EXPECT_EQ(state, 2);  // still connecting the device
  EXPECT_EQ(error, 0);
  std::vector<RasConnInfo> conns;
  ras.enumConnections(conns);
  EXPECT_EQ(conns.size(), 1u);
}

TEST_F(SimRasTest, LineDropsAfterItsTimeAndTrafficStopsCounting) {
  // The upper-case user still connects, so user names are expected to match regardless of case.
  RasHandle h = dialEntry("d", "198.51.100.41", "DEMO", "demo123");
  rig.scheduler.advance(1000);
  ASSERT_EQ(status(h).first, kRasConnected);
  // The line connected at 1 s. It is still up 29 s later and drops on the next second, exactly 30
  // s after connecting.
  rig.scheduler.advance(29'000);
  EXPECT_EQ(status(h).first, kRasConnected);
  rig.scheduler.advance(1000);
  EXPECT_EQ(status(h).first, kRasDisconnected);
  std::vector<RasConnInfo> conns;
  ras.enumConnections(conns);
  EXPECT_TRUE(conns.empty());
  rig.scheduler.advance(60'000);
  std::uint32_t tx = 0, rx = 0;
  ASSERT_TRUE(ras.statistics(h, tx, rx).ok());
  EXPECT_EQ(tx, 3000u);  // 30 s at 100 B/s, nothing after the drop
}

TEST_F(SimRasTest, WallClockSetEitherWayNeitherDropsALineEarlyNorChangesItsCounts) {
  for (std::int64_t shift : {3'600'000LL, -3'600'000LL}) {
    SCOPED_TRACE(shift);
    RasHandle h = dialEntry("d", "198.51.100.41", "demo", "demo123");
    rig.scheduler.advance(1000);
    ASSERT_EQ(status(h).first, kRasConnected);
    rig.scheduler.advance(10'000);
    // Only the wall clock moves, an hour either way. The drop time and the counts follow the
    // elapsed time the scheduler advances.
    rig.scheduler.shiftWallClock(shift);
    EXPECT_EQ(status(h).first, kRasConnected);
    std::uint32_t tx = 0, rx = 0;
    ASSERT_TRUE(ras.statistics(h, tx, rx).ok());
    // 10 s at 100 B/s gives 1000; the clock shift adds and removes nothing.
    EXPECT_EQ(tx, 1000u);  // 10 s at 100 B/s
    rig.scheduler.advance(19'999);
    EXPECT_EQ(status(h).first, kRasConnected);
    rig.scheduler.advance(1);
    EXPECT_EQ(status(h).first, kRasDisconnected);  // 30 s after it connected, not sooner or later
    ras.hangUp(h, 0);
  }
}

TEST(SimRasRestart, ALineFoundAgainKeepsItsTimeAndTraffic) {
  SimRig rig(kDialMachine);
  RasEntryProps props;
  props.localPhoneNumber = "198.51.100.41";
  rig.p.ras->setEntryProperties("d", props);
  RasHandle h = 0;
  ASSERT_TRUE(rig.p.ras->dial({"d", "", "demo", "demo123"}, h, {}).ok());
  // 1 s to connect plus 10 s up gives 1000 bytes at 100 B/s after the restart. A further 19,999 ms
  // makes 29.999 s up, and 1 ms more reaches the 30 s drop.
  rig.scheduler.advance(11'000);
  rig.restart();  // the next run measures the line from the wall-clock time it connected at
  std::uint32_t tx = 0, rx = 0;
  ASSERT_TRUE(rig.p.ras->statistics(h, tx, rx).ok());
  EXPECT_EQ(tx, 1000u);
  int state = 0, error = 0;
  rig.scheduler.advance(19'999);
  ASSERT_TRUE(rig.p.ras->connectStatus(h, state, error).ok());
  EXPECT_EQ(state, kRasConnected);
  rig.scheduler.advance(1);
  ASSERT_TRUE(rig.p.ras->connectStatus(h, state, error).ok());
  EXPECT_EQ(state, kRasDisconnected);
}

TEST_F(SimRasTest, PhonebookEntriesAndStoredCredentials) {
  EXPECT_EQ(ras.validateEntryName(""), RasResult::system(kRasErrorInvalidName));
  EXPECT_TRUE(ras.validateEntryName("e1").ok());
  RasEntryProps props;
  // A non-ASCII device name must come back unchanged.
  props.deviceName = "WAN 微型端口 (L2TP)";
  props.vpnStrategy = VpnStrategy::L2tpOnly;
  props.localPhoneNumber = "203.0.113.11";
  props.encryptionType = EncryptionType::Require;
  props.requireMsChap2 = true;
  props.remoteDefaultGateway = false;
  ASSERT_TRUE(ras.setEntryProperties("e1", props).ok());
  // Entry names compare regardless of case, so E1 clashes with the stored e1.
  EXPECT_EQ(ras.validateEntryName("E1"), RasResult::system(kRasErrorAlreadyExists));
  EXPECT_EQ(ras.setEntryDialParams("missing", "u", "p"), RasResult::system(kRasErrorCannotFindEntry));
  ASSERT_TRUE(ras.setEntryDialParams("e1", "demo", "s3cret-pw").ok());
  // Writing the properties again keeps the stored credentials.
  ASSERT_TRUE(ras.setEntryProperties("e1", props).ok());

  RasEntryProps back;
  ASSERT_TRUE(ras.getEntryProperties("e1", back).ok());
  EXPECT_EQ(back.deviceName, props.deviceName);
  EXPECT_EQ(back.vpnStrategy, VpnStrategy::L2tpOnly);
  EXPECT_EQ(back.localPhoneNumber, "203.0.113.11");
  EXPECT_EQ(back.encryptionType, EncryptionType::Require);
  EXPECT_TRUE(back.requireMsChap2);
  EXPECT_FALSE(back.remoteDefaultGateway);
  RasDialParams params;
  ASSERT_TRUE(ras.getEntryDialParams("e1", params).ok());
  EXPECT_EQ(params.userName, "demo");
  EXPECT_EQ(params.password, "s3cret-pw");
  // The password is read back exactly, yet it does not appear as plain text in the machine file.
  EXPECT_EQ(rig.file.contents().find("s3cret-pw"), std::string::npos);

  EXPECT_TRUE(ras.deleteEntry("e1").ok());
  EXPECT_EQ(ras.deleteEntry("e1"), RasResult::system(kRasErrorCannotFindEntry));
  EXPECT_TRUE(ras.validateEntryName("e1").ok());
  RasHandle h = 0;
  // Dialling with the params of a deleted entry fails before a handle is given out, so h stays 0.
  EXPECT_EQ(ras.dial(params, h, {}), RasResult::system(kRasErrorCannotFindEntry));
  EXPECT_EQ(h, 0u);
}

TEST_F(SimRasTest, PhonebookThatCannotBeStoredIsItsOwnFailureNotAnErrorNumber) {
  RasEntryProps props;
  props.localPhoneNumber = "203.0.113.11";
  ASSERT_TRUE(ras.setEntryProperties("e1", props).ok());
  ASSERT_TRUE(ras.setEntryDialParams("e1", "demo", "demo123").ok());
  RasDialParams params;
  ASSERT_TRUE(ras.getEntryDialParams("e1", params).ok());
  // Removing the directory makes every later write to the machine file fail.
  std::filesystem::remove_all(rig.file.dir());  // the machine file can no longer be written

  // StorageFailed is its own error kind, returned by every call that must write: entry properties,
  // dial params, dial and delete.
  const RasResult failed = RasResult::storageFailed();
  EXPECT_EQ(failed.error, RasError::StorageFailed);
  EXPECT_EQ(ras.setEntryProperties("e2", props), failed);
  EXPECT_EQ(ras.setEntryDialParams("e1", "demo", "demo123"), failed);
  RasHandle h = 0;
  EXPECT_EQ(ras.dial(params, h, {}), failed);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(ras.deleteEntry("e1"), failed);
  // Shown with the system's number and text for an unwritable phonebook, never as a dial state.
  EXPECT_EQ(failed.code, 624);
  EXPECT_EQ(ras.statusText(failed.code), "The system could not update the phone book file.");
}

TEST(SimRasRestart, UnfinishedDialsEndWithTheProgramConnectedLinesStay) {
  SimRig rig(kDialMachine);
  RasApi& ras = *rig.p.ras;
  RasEntryProps props;
  props.vpnStrategy = VpnStrategy::PptpOnly;
  props.localPhoneNumber = "203.0.113.11";
  ras.setEntryProperties("up", props);
  props.localPhoneNumber = "192.0.2.1";
  ras.setEntryProperties("dialling", props);
  RasDialParams up{"up", "", "demo", "demo123"}, dialling{"dialling", "", "demo", "demo123"};
  RasHandle h1 = 0, h2 = 0;
  ras.dial(up, h1, {});
  // The second entry points at an address with no server, so it is still dialling when the first
  // line is connected.
  ras.dial(dialling, h2, {});
  rig.scheduler.advance(5000);

  // A second machine, scheduler and platform on the same file act as the program's next run while
  // the first rig is still alive.
  SimMachine again(rig.file.path());
  VirtualScheduler s;
  auto next = makeSimPlatform(again, s);
  std::vector<RasConnInfo> conns;
  next->platform().ras->enumConnections(conns);
  // Only the connected line is found again, under the same handle. The unfinished dial ended with
  // the run that started it.
  ASSERT_EQ(conns.size(), 1u);
  EXPECT_EQ(conns[0].handle, h1);
  EXPECT_NE(h1, h2);
}

}  // namespace
}  // namespace zq
