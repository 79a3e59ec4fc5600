// The network a session leaves behind: whatever a user does (connects in
// global or route-type mode, with the lock on or off, with any DNS choice;
// dial failures, drops, redials, line changes, disconnects, option changes),
// after exit the routing table and every "NameServer" value are as they were
// before the start. And when the real program is killed at any platform call
// (logged in, connecting, changing lines, dropped, redialling), its next start
// gives the same network back: the routes, the "NameServer" values and the
// dial-up connections that are up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <utility>

#include "client_run.h"
#include "program_run.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

// What the user does; false when the process was killed on the way.
bool runSession(ClientRun& run, std::mt19937& random, std::string& trail) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  MainControls& m = run.ctx.main;
  run.start();
  for (int step = 0, steps = 8 + pick(20); step < steps && !run.kill.dead; ++step) {
    const bool connected = run.connection && run.connection->vpnConnected();
    switch (pick(10)) {
      case 0:
      case 1:
        trail += "connect ";
        m.lineBox.setItemIndex(pick(2));
        run.connection->onConnectButtonClick();
        run.scheduler.advance(3000);
        break;
      case 2:
        trail += "failing-dial ";
        m.lineBox.setItemIndex(2);
        run.connection->onConnectButtonClick();
        run.scheduler.advance(3000);
        break;
      case 3:
        if (!connected) break;
        trail += "drop ";
        run.sim->ras().dropConnection(run.connection->session().connectionHandle);
        run.scheduler.advance(25000 + pick(10000));
        break;
      case 4:
        if (!connected) break;
        trail += "line-change ";
        run.connection->hangUpForLineChange();
        m.lineBox.setItemIndex(pick(2));
        run.connection->dialForLineChange();
        run.scheduler.advance(3000);
        break;
      case 5:
        trail += "disconnect ";
        run.connection->onDisconnectButtonClick();
        break;
      case 6:
        trail += "lock-toggle ";
        m.localLockCheck.setChecked(!m.localLockCheck.checked());
        if (pick(2)) m.redialCheck.setChecked(!m.redialCheck.checked());
        break;
      case 7:
        if (connected) break;  // the route choice is locked while connected
        trail += "routetype ";
        m.routeTypeBox.setItemIndex(pick(2));
        run.onRouteTypeBoxChange();
        break;
      case 8: {
        trail += "dns-choice ";
        int choice = pick(4);
        if (choice == 0) run.network.dns.chooseDefaultDns();
        else run.network.dns.choice.selectedDns = kDnsLists[choice];
        break;
      }
      default:
        trail += "wait ";
        run.scheduler.advance(pick(60000));
    }
  }
  if (run.kill.dead) return false;
  trail += "exit";
  run.exit();
  return !run.kill.dead;
}

// Seeds to run: ZQ_NETWORK_SEEDS overrides the count (the last seed),
// ZQ_NETWORK_SEED_FROM the first, ZQ_NETWORK_SEED runs one seed.
int firstSeed() {
  const char* one = std::getenv("ZQ_NETWORK_SEED");
  if (!one) one = std::getenv("ZQ_NETWORK_SEED_FROM");
  return one ? std::max(1, std::atoi(one)) : 1;
}
int lastSeed(int fallbackCount) {
  if (std::getenv("ZQ_NETWORK_SEED")) return firstSeed();
  const char* n = std::getenv("ZQ_NETWORK_SEEDS");
  return n ? std::max(1, std::atoi(n)) : fallbackCount;
}

// Prepares a fresh machine file with the chosen DNS option stored.
void prepare(TempMachineFile& file, std::mt19937& random) {
  json doc = sessionMachine();
  if (random() % 2) {  // a static server instead of DHCP only
    doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "192.168.1.1";
  }
  static const char* indexes[] = {"1", "2", "6"};
  const char* index = indexes[random() % 3];
  doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"] = {{"selectdnsindex", index},
                                                                   {"selectdnsvalue", index == std::string("1") ? "" : "8.8.8.8,8.8.4.4"}};
  file.write(doc.dump());
}

TEST(NetworkLifeCycle, ExitLeavesTheNetworkAsItWasBeforeTheStart) {
  for (int seed = firstSeed(); seed <= lastSeed(100); ++seed) {
    std::mt19937 random(seed);
    TempMachineFile file;
    prepare(file, random);
    const NetworkState before = stateOf(file.path());
    std::string trail;
    {
      ClientRun run(file.path(), 0);
      if (random() % 2) run.ctx.main.localLockCheck.setChecked(true);
      runSession(run, random, trail);
    }
    const NetworkState after = stateOf(file.path());
    ASSERT_EQ(after, before) << "seed " << seed << ": " << trail << "\nbefore:\n" << describe(before) << "after:\n"
                             << describe(after);
  }
}

// What the user does with the real program; false when the process was
// killed on the way.
bool runProgramSession(ProgramRun& run, std::mt19937& random, std::string& trail) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  MainControls& m = run.ctx.main;
  run.start();
  for (int step = 0, steps = 8 + pick(20); step < steps && !run.kill.dead; ++step) {
    const bool connected = run.connected();
    switch (pick(11)) {
      case 0:
      case 1:
        trail += "connect ";
        run.chooseLine(pick(2));
        run.program->parts.onConnectButtonClick();
        run.scheduler.advance(3000);
        break;
      case 2:
        trail += "failing-dial ";
        run.chooseLine(2);
        run.program->parts.onConnectButtonClick();
        run.scheduler.advance(3000);
        break;
      case 3:
        if (!connected) break;
        trail += "drop ";
        run.sim->ras().dropConnection(run.connection()->session().connectionHandle);
        run.scheduler.advance(25000 + pick(10000));
        break;
      case 4:
        trail += "hotkey ";
        if (!run.sim->hotKeys().press(kHotkeyCode)) run.form().onChangeLineItemClick();
        run.scheduler.advance(3000);
        break;
      case 5:
        trail += "disconnect ";
        run.program->parts.onDisconnectButtonClick();
        break;
      case 6: {
        trail += "options ";
        m.localLockCheck.setChecked(!m.localLockCheck.checked());
        // Redial or the automatic line change: the two together do not pass the options check.
        const int mode = pick(3);
        m.redialCheck.setChecked(mode == 1);
        m.autoChangeCheck.setChecked(mode == 2);
        break;
      }
      case 7:
        if (connected) break;  // the route choice is locked while connected
        trail += "routetype ";
        run.chooseRouteType(pick(2));
        break;
      case 8:
        trail += "dns-choice ";
        run.chooseDns(pick(4));
        break;
      default:
        trail += "wait ";
        run.scheduler.advance(pick(60000));
    }
  }
  if (run.kill.dead) return false;
  const bool sessionEnds = pick(2);
  trail += sessionEnds ? "session-end" : "exit";
  run.exit(sessionEnds);
  return !run.kill.dead;
}

// A fresh machine with the options an earlier run stored: the lock on, a DNS
// choice, redial or the automatic line change, and the hotkey; in some,
// another program's dial-up connection is up.
void prepareProgram(TempMachineFile& file, std::mt19937& random) {
  json doc = sessionMachine();
  doc["registry"]["HKLM\\SOFTWARE"] = json::object();
  if (random() % 2)
    doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "192.168.1.1";
  static const char* dnsIndexes[] = {"1", "2", "3", "6"};
  const std::string dnsIndex = dnsIndexes[random() % 4];
  const int mode = static_cast<int>(random() % 3);
  doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"] = {
      {"selectdnsindex", dnsIndex},
      {"selectdnsvalue", dnsIndex == "1" ? "" : dnsIndex == "3" ? "223.5.5.5,223.6.6.6" : "8.8.8.8,8.8.4.4"},
      {"stoplocalcheck", 1},
      {"redialcheck", mode == 1 ? 1 : 0},
      {"redialtime", "20"},
      {"aclcheck", mode == 2 ? 1 : 0},
      {"acltime", "30"},
      {"shortcutkeycheck", 1},
      {"shortcutname", kHotkeyName}};
  file.write(doc.dump());
  if (random() % 2) dialOtherProgram(file.path());
}

// One seed: a clean run, then the same run killed at one of its platform
// calls and started again (claim, restore, login) and ended cleanly. "" when
// the machine is as it was before the first start; otherwise what differs and
// how the run went.
std::string killAnywhere(int seed) {
  std::mt19937 random(seed);
  TempMachineFile file;
  prepareProgram(file, random);
  const std::string pristine = file.contents();
  const MachineState before = machineStateOf(file.path());
  const std::uint32_t sessionSeed = random();
  auto report = [&](const std::string& what, const std::string& trail) {
    const MachineState after = machineStateOf(file.path());
    if (after == before) return std::string();
    return "seed " + std::to_string(seed) + ", " + what + ": " + trail + "\nbefore:\n" + describe(before) +
           "after:\n" + describe(after);
  };

  // A clean run, counting the platform calls.
  long calls = 0;
  {
    std::string trail;
    ProgramRun counting(file.path(), 0);
    std::mt19937 session(sessionSeed);
    runProgramSession(counting, session, trail);
    calls = counting.kill.calls;
    if (std::string left = report("clean run", trail); !left.empty()) return left;
  }
  file.write(pristine);
  const long killAt = 1 + static_cast<long>(random() % static_cast<unsigned>(calls));
  std::string trail;
  {
    ProgramRun killed(file.path(), killAt);
    std::mt19937 session(sessionSeed);
    runProgramSession(killed, session, trail);
  }
  if (std::getenv("ZQ_NETWORK_DUMP")) std::cerr << file.contents() << "\n";
  {
    ProgramRun next(file.path(), 0);
    next.start();
    next.exit(false);
  }
  return report("killed at call " + std::to_string(killAt) + " of " + std::to_string(calls), trail);
}

TEST(NetworkLifeCycle, TheProgramKilledAnywhereLeavesNothingOnceStartedAgain) {
  int run = 0;
  std::vector<std::string> leftovers;
  for (int seed = firstSeed(); seed <= lastSeed(40); ++seed, ++run) {
    if (std::string left = killAnywhere(seed); !left.empty()) leftovers.push_back(left);
  }
  // The figure the 1,000-seed runner reads.
  std::cout << "kill-anywhere: " << run << " seeds run, " << leftovers.size() << " left something behind\n";
  for (std::size_t i = 0; i < leftovers.size() && i < 5; ++i) ADD_FAILURE() << leftovers[i];
}

}  // namespace
}  // namespace zq::nettest

namespace zq::nettest {
namespace {


TEST(LocalNetworkLock, DefaultRouteGoneWhileDisconnectedHostRoutesWhileConnectedAllBackAtExit) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  const std::string lanDefault = key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11);
  const std::string serverRoute = key(kServers[0], "255.255.255.255", "192.168.1.1", 11);
  const std::string dnsRoute = key("192.168.1.1", "255.255.255.255", "192.168.1.1", 11);
  {
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    EXPECT_TRUE(hasRoute(file.path(), lanDefault)) << "the lock is not applied at start-up";

    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.connection->vpnConnected());
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    EXPECT_TRUE(hasRoute(file.path(), serverRoute));
    EXPECT_TRUE(hasRoute(file.path(), dnsRoute));

    run.connection->onDisconnectButtonClick();
    EXPECT_FALSE(hasRoute(file.path(), lanDefault)) << "locked while disconnected";
    EXPECT_FALSE(hasRoute(file.path(), serverRoute));
    EXPECT_FALSE(hasRoute(file.path(), dnsRoute));

    // Turned off: nothing changes until the next connect writes the default route back.
    run.ctx.main.localLockCheck.setChecked(false);
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    run.connection->onConnectButtonClick();
    EXPECT_TRUE(hasRoute(file.path(), lanDefault));
    run.scheduler.advance(3000);

    // On again, connected at exit.
    run.ctx.main.localLockCheck.setChecked(true);
    run.connection->hangUpForLineChange();
    run.connection->dialForLineChange();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.connection->vpnConnected());
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    run.exit();
    EXPECT_TRUE(run.dialogs.log.empty() || run.dialogs.log.back().rfind("information:", 0) != 0);
  }
  EXPECT_EQ(stateOf(file.path()), before);

  // A clean exit leaves nothing for the next start to undo: no notice.
  ClientRun next(file.path(), 0);
  next.start();
  for (const auto& line : next.dialogs.log) EXPECT_NE(line.rfind("information:", 0), 0u) << line;
}

TEST(LocalNetworkLock, AGatewayLookUpWhileLockedDoesNotLoseTheDefaultRoute) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  {
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.ctx.main.routeTypeBox.setItemIndex(1);
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.connection->onDisconnectButtonClick();
    // Back to global routing while locked: the look-up finds no default route.
    run.ctx.main.routeTypeBox.setItemIndex(0);
    run.onRouteTypeBoxChange();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    EXPECT_TRUE(hasRoute(file.path(), key(kServers[0], "255.255.255.255", "192.168.1.1", 11)))
        << "the server stays reachable through the LAN gateway";
    run.exit();
  }
  EXPECT_EQ(stateOf(file.path()), before);
}

// A dial that does not start ends the attempt as a connection's end does: the
// host routes go, so the next line's server gets its own.
TEST(LocalNetworkLock, ADialThatDoesNotStartLeavesTheNextLineItsServerRoute) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  const std::string firstServerRoute = key(kServers[0], "255.255.255.255", "192.168.1.1", 11);
  const std::string secondServerRoute = key(kServers[1], "255.255.255.255", "192.168.1.1", 11);
  {
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.ras.refuseDials = 633;
    run.connection->onConnectButtonClick();
    ASSERT_EQ(run.connection->state(), ConnectionState::Idle);
    EXPECT_FALSE(hasRoute(file.path(), firstServerRoute));

    run.ras.refuseDials = 0;
    run.ctx.main.lineBox.setItemIndex(1);
    run.connection->onConnectButtonClick();
    EXPECT_TRUE(hasRoute(file.path(), secondServerRoute));
    run.scheduler.advance(3000);
    EXPECT_TRUE(run.connection->vpnConnected());
    run.exit();
  }
  EXPECT_EQ(stateOf(file.path()), before);
}

// Windows ends a client that sits in the tray a few seconds into the end of
// the session unless it gave its reason before the end began: the reason
// stands from the first recorded change until nothing is left to undo, and
// once the session ends it stands until the last exit step.
struct SessionEndHolds {
  explicit SessionEndHolds(ProgramRun& run) {
    MainFormShell& shell = run.form().shell();
    shell.holdSessionEnd = [this](const std::string& reason) { trail.push_back("hold:" + reason); };
    shell.releaseSessionEnd = [this] { trail.push_back("release"); };
    shell.exitProcess = [this](int) { trail.push_back("exit"); };
  }
  std::vector<std::string> taken() { return std::exchange(trail, {}); }
  std::vector<std::string> trail;
};

TEST(SessionEndHold, RaisedAtTheFirstRecordedChangeLoweredWhenNothingIsLeftToUndo) {
  using Trail = std::vector<std::string>;
  const std::string hold = "hold:正在恢复网络设置";
  TempMachineFile file;
  file.write(sessionMachine().dump());
  ProgramRun run(file.path(), 0);
  SessionEndHolds holds(run);
  run.start();
  run.chooseRouteType(1);  // no direct route: a disconnect leaves nothing to undo
  EXPECT_EQ(holds.taken(), Trail{}) << "nothing recorded yet";

  run.chooseLine(0);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(3000);
  ASSERT_TRUE(run.connected());
  EXPECT_EQ(holds.taken(), Trail{hold}) << "once, at the first change";
  run.program->parts.onDisconnectButtonClick();
  EXPECT_EQ(holds.taken(), Trail{"release"});

  // The lock owes the default route while disconnected; the exit gives it back.
  run.ctx.main.localLockCheck.setChecked(true);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(3000);
  run.program->parts.onDisconnectButtonClick();
  EXPECT_EQ(holds.taken(), Trail{hold});
  run.exit(false);
  EXPECT_EQ(holds.taken(), (Trail{"release", "exit"}));
}

TEST(SessionEndHold, AtTheEndOfTheSessionItStandsUntilTheLastExitStep) {
  using Trail = std::vector<std::string>;
  const std::string hold = "hold:正在恢复网络设置";
  TempMachineFile file;
  file.write(sessionMachine().dump());
  ProgramRun run(file.path(), 0);
  SessionEndHolds holds(run);
  run.ctx.main.localLockCheck.setChecked(true);
  run.start();
  run.chooseLine(0);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(3000);
  ASSERT_TRUE(run.connected());
  EXPECT_EQ(holds.taken(), Trail{hold});
  // The record empties during the exit steps; the reason stays until they are done.
  run.exit(true);
  EXPECT_EQ(holds.taken(), (Trail{hold, "release", "exit"}));
}

TEST(LocalNetworkLock, KilledWhileLockedTheNextStartRestoresAndSaysSoOnce) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  {
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.connection->onDisconnectButtonClick();
    // killed: no exit
  }
  EXPECT_NE(stateOf(file.path()), before);
  ClientRun next(file.path(), 0);
  next.start();
  EXPECT_EQ(stateOf(file.path()), before);
  int notices = 0;
  for (const auto& line : next.dialogs.log) notices += line.rfind("information:", 0) == 0;
  EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace zq::nettest
