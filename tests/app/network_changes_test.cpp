// The whole program with the local network lock on while the simulated
// Windows changes the network by itself: a DHCP renewal, a move to another
// network, an adapter down and up, another network joined, sleep and resume,
// the wall clock set; and a long day of all of them in virtual time.
#include <gtest/gtest.h>

#include <malloc.h>

#include "app/status_notice.h"
#include "netconfig/network_notices.h"
#include "platform/sim/sim_network_events.h"
#include "program_run.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

constexpr std::uint32_t kLan = 11;

struct Options {
  bool redial = false;
  bool autoChange = false;
};

void prepare(TempMachineFile& file, Options o) {
  json doc = sessionMachine();
  doc["registry"]["HKLM\\SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters"]["values"]["ProhibitIpSec"] = 1;
  doc["registry"]["HKLM\\SOFTWARE"] = json::object();
  doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"] = {
      {"selectdnsindex", "2"}, {"selectdnsvalue", "8.8.8.8,8.8.4.4"},
      {"stoplocalcheck", 1},   {"redialcheck", o.redial ? 1 : 0},
      {"redialtime", "20"},    {"aclcheck", o.autoChange ? 1 : 0},
      {"acltime", "180"}};
  file.write(doc.dump());
}

json routesOf(ProgramRun& run) { return run.machine.snapshot()["network"]["routes"]; }

// The gateways of the default routes that are not a dial-up line's.
std::vector<std::string> lanDefaultGateways(ProgramRun& run) {
  std::vector<std::string> out;
  for (const auto& r : routesOf(run))
    if (r["dest"] == "0.0.0.0" && !r.contains("ras_handle")) out.push_back(r["next_hop"]);
  return out;
}

std::string hostRouteGateway(ProgramRun& run, const std::string& dest) {
  for (const auto& r : routesOf(run))
    if (r["dest"] == dest && r["mask"] == "255.255.255.255" && !r.contains("ras_handle")) return r["next_hop"];
  return "";
}

NetworkJournal recordOf(ProgramRun& run) {
  RegValue v;
  if (run.platform.registry->readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) != RegResult::Ok)
    return {};
  return NetworkJournal::parse(v.str).value_or(NetworkJournal{});
}

bool recordedAsDeleted(ProgramRun& run, const std::string& gateway) {
  for (const auto& r : recordOf(run).deletedDefaultRoutes)
    if (networkToDotted(r.nextHop) == gateway) return true;
  return false;
}

void connect(ProgramRun& run, int line = 0) {
  run.chooseLine(line);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(3000);
}

struct Change {
  const char* name;
  std::function<void(SimNetworkEvents&, VirtualScheduler&)> make;
  const char* gateway;    // the local gateway afterwards
  bool linkSurvives;      // a connected line is still up afterwards
};

const Change kChanges[] = {
    {"DHCP renewal", [](SimNetworkEvents& e, VirtualScheduler&) { e.restoreDefaultRoute(kLan); }, "192.168.1.1", true},
    {"move to another network",
     [](SimNetworkEvents& e, VirtualScheduler&) { e.moveNetwork(kLan, "10.0.0.5", "255.255.255.0", "10.0.0.1", {"10.0.0.1"}); },
     "10.0.0.1", false},
    {"adapter down and up",
     [](SimNetworkEvents& e, VirtualScheduler& s) {
       e.adapterDown(kLan);
       s.advance(5000);
       e.adapterUp(kLan);
     },
     "192.168.1.1", false},
    {"another network joined",
     [](SimNetworkEvents& e, VirtualScheduler& s) {
       e.adapterDown(kLan);
       s.advance(2000);
       sim::NetworkSpec wifi;
       wifi.ifIndex = 12;
       wifi.address = "10.1.0.7";
       wifi.mask = "255.255.255.0";
       wifi.gateway = "10.1.0.1";
       wifi.dns = {"10.1.0.1"};
       e.addNetwork(wifi);
     },
     "10.1.0.1", false},
};

// Each change with the lock on, disconnected and connected: within 1 s the
// default route that came back is gone again and recorded first, the user is
// told once, the host routes go through the gateway the computer has now,
// and the next dial reaches the server.
TEST(LockThroughNetworkChanges, EachChangeIsUndoneWithinASecondAndToldOnce) {
  for (const Change& change : kChanges) {
    for (const bool connected : {false, true}) {
      SCOPED_TRACE(std::string(change.name) + (connected ? ", connected" : ", disconnected"));
      TempMachineFile file;
      prepare(file, {});
      ProgramRun run(file.path(), 0);
      run.start();
      connect(run);
      ASSERT_TRUE(run.connected());
      if (!connected) run.program->parts.onDisconnectButtonClick();
      ASSERT_TRUE(lanDefaultGateways(run).empty());
      run.ctx.main.statusLabel.setText("-");

      change.make(run.sim->events(), run.scheduler);
      run.scheduler.advance(1000);
      EXPECT_TRUE(lanDefaultGateways(run).empty()) << routesOf(run).dump();
      EXPECT_TRUE(recordedAsDeleted(run, change.gateway)) << recordOf(run).serialize();
      const std::string told = run.ctx.main.statusLabel.text();
      EXPECT_NE(told, "-");
      // Told once: the next minutes of the watch find nothing more to say.
      run.ctx.main.statusLabel.setText("-");
      run.scheduler.advance(60'000);
      if (connected && change.linkSurvives) {
        EXPECT_TRUE(run.connected());
        EXPECT_EQ(run.ctx.main.statusLabel.text(), "-");
        EXPECT_EQ(hostRouteGateway(run, kServers[0]), change.gateway);
      }
      EXPECT_TRUE(lanDefaultGateways(run).empty());

      // The next dial goes out through the network the computer is on now.
      if (run.connected()) run.program->parts.onDisconnectButtonClick();
      connect(run, 1);
      EXPECT_TRUE(run.connected()) << run.ctx.main.statusLabel.text();
      EXPECT_EQ(hostRouteGateway(run, kServers[1]), change.gateway);
      EXPECT_TRUE(lanDefaultGateways(run).empty());

      // The exit gives back the default route of the network the computer is on now.
      run.exit(false);
      EXPECT_EQ(lanDefaultGateways(run), std::vector<std::string>{change.gateway});
      EXPECT_TRUE(recordOf(run).empty()) << recordOf(run).serialize();
    }
  }
}

// What the lock did passes over the status line: a few seconds later a
// connected user reads the connected text again, also after a second notice that came
// while the first showed. What the connection says meanwhile is newer and stays.
TEST(LockThroughNetworkChanges, TheLocksNoticePassesAndTheConnectionsStateIsReadAgain) {
  TempMachineFile file;
  prepare(file, {});
  ProgramRun run(file.path(), 0);
  run.start();
  connect(run);
  ASSERT_TRUE(run.connected());
  const Label& status = run.ctx.main.statusLabel;
  // The first connect on a dual-stack LAN also says IPv6 is blocked.
  ASSERT_EQ(status.text(), "连接成功，已阻止VPN以外的IPv6连接");
  const Rgb connectedColor = status.color();

  run.sim->events().restoreDefaultRoute(kLan);
  run.scheduler.advance(1000);
  EXPECT_EQ(status.text(), "Windows恢复了本地网络的默认路由，已再次禁止");
  run.scheduler.advance(StatusNotice::kShownMs - 2000);
  run.sim->events().restoreDefaultRoute(kLan);  // again, the first notice still showing
  run.scheduler.advance(1000);
  EXPECT_EQ(status.text(), "Windows恢复了本地网络的默认路由，已再次禁止");
  run.scheduler.advance(StatusNotice::kShownMs);
  EXPECT_EQ(status.text(), "连接成功，已阻止VPN以外的IPv6连接");
  EXPECT_EQ(status.color(), connectedColor);
  EXPECT_TRUE(run.connected());

  run.sim->events().restoreDefaultRoute(kLan);
  run.scheduler.advance(1000);
  ASSERT_EQ(status.text(), "Windows恢复了本地网络的默认路由，已再次禁止");
  run.program->parts.onDisconnectButtonClick();
  const std::string disconnected = status.text();
  ASSERT_NE(disconnected, "Windows恢复了本地网络的默认路由，已再次禁止");
  run.scheduler.advance(StatusNotice::kShownMs);
  EXPECT_EQ(status.text(), disconnected) << "not the stale connected text";
  run.exit(false);
}

// A resume looks at the link at once: the line that went down in sleep takes
// the drop path now (a redial when chosen, else the disconnected state with
// the lock kept), not at the drop watch's next tick.
TEST(LockThroughNetworkChanges, AResumeTakesTheDropPathAtOnce) {
  for (const bool redial : {false, true}) {
    SCOPED_TRACE(redial ? "redial" : "no redial");
    TempMachineFile file;
    prepare(file, {redial, false});
    ProgramRun run(file.path(), 0);
    run.start();
    connect(run);
    ASSERT_TRUE(run.connected());
    run.scheduler.advance(7'000);  // the drop watch's next tick is 10 s away
    const std::size_t balloons = run.tray.balloons.size();

    run.sim->events().suspend();
    run.scheduler.sleepFor(8 * 3600'000LL);
    run.sim->events().resume();
    run.scheduler.runDue();
    ASSERT_EQ(run.tray.balloons.size(), balloons + 1);
    EXPECT_EQ(run.tray.balloons.back(), "断开提示|已经断开连接|10");
    EXPECT_EQ(run.connection()->state(), redial ? ConnectionState::Dialling : ConnectionState::Dropped);
    EXPECT_TRUE(lanDefaultGateways(run).empty());
    run.scheduler.advance(3000);
    EXPECT_EQ(run.connected(), redial);
    EXPECT_TRUE(lanDefaultGateways(run).empty()) << "the lock is kept";
    run.exit(false);
    EXPECT_TRUE(recordOf(run).empty());
  }
}

// A computer that sleeps in S0 (Modern Standby) may send no resume: the
// display coming on after being off looks at the link at once, as a resume
// does; the display going off alone looks at nothing.
TEST(LockThroughNetworkChanges, TheDisplayComingOnAfterOffTakesTheDropPathAtOnce) {
  TempMachineFile file;
  prepare(file, {});
  ProgramRun run(file.path(), 0);
  run.machine.update([](json& doc) { doc["ras"]["servers"][kServers[0]]["drop_after_s"] = 5; });
  run.start();
  connect(run);
  ASSERT_TRUE(run.connected());
  run.scheduler.advance(7'000);  // the line is down; the drop watch's next tick is 10 s away
  const std::size_t balloons = run.tray.balloons.size();

  run.sim->events().displayOff();
  run.scheduler.runDue();
  EXPECT_EQ(run.connection()->state(), ConnectionState::Connected) << "the display going off looks at nothing";
  EXPECT_EQ(run.tray.balloons.size(), balloons);

  run.scheduler.sleepFor(2'000);
  run.sim->events().displayOn();
  run.scheduler.runDue();
  ASSERT_EQ(run.tray.balloons.size(), balloons + 1);
  EXPECT_EQ(run.tray.balloons.back(), "断开提示|已经断开连接|10");
  EXPECT_EQ(run.connection()->state(), ConnectionState::Dropped);
  EXPECT_TRUE(lanDefaultGateways(run).empty()) << "the lock is kept";
  run.exit(false);
  EXPECT_TRUE(recordOf(run).empty());
}

// A DHCP renewal while a slow dial is under way: the look waits for the
// dial's end (the link's own default route may come before the dialer knows
// its address), so once connected no LAN default route carries traffic past
// the tunnel.
TEST(LockThroughNetworkChanges, ARenewalDuringASlowDialLeavesNoLanDefaultRouteOnceConnected) {
  TempMachineFile file;
  prepare(file, {});
  ProgramRun run(file.path(), 0);
  run.machine.update([](json& doc) { doc["ras"]["servers"][kServers[0]]["connect_ms"] = 8000; });
  run.start();
  run.chooseLine(0);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(2000);
  ASSERT_EQ(run.connection()->state(), ConnectionState::Dialling);
  run.sim->events().restoreDefaultRoute(kLan);
  run.scheduler.advance(10'000);
  ASSERT_TRUE(run.connected()) << run.ctx.main.statusLabel.text();
  EXPECT_TRUE(lanDefaultGateways(run).empty()) << routesOf(run).dump();
  run.exit(false);
}

// A wall clock set an hour forward or back fires no timer early, delays none,
// and changes no online time.
TEST(LockThroughNetworkChanges, AClockSetAnHourEitherWayMovesNoTimer) {
  for (const std::int64_t shift : {0LL, 3600'000LL, -3600'000LL}) {
    SCOPED_TRACE(shift);
    TempMachineFile file;
    prepare(file, {false, true});
    ProgramRun run(file.path(), 0);
    run.start();
    const std::int64_t dialled = run.scheduler.nowMs();
    connect(run);
    ASSERT_TRUE(run.connected());
    const RasHandle first = run.connection()->session().connectionHandle;
    run.scheduler.advance(100'000 - (run.scheduler.nowMs() - dialled));
    run.scheduler.shiftWallClock(shift);
    run.sim->events().clockChanged();
    run.scheduler.advance(4'000);
    EXPECT_NE(run.connection()->trafficText().find("00:01:4"), std::string::npos) << run.connection()->trafficText();
    // The automatic line change comes 190 s after the dial, not earlier or later.
    run.scheduler.advance(189'000 - (run.scheduler.nowMs() - dialled));
    EXPECT_EQ(run.connection()->session().connectionHandle, first);
    run.scheduler.advance(5'000);
    EXPECT_NE(run.connection()->session().connectionHandle, first);
    EXPECT_TRUE(run.connected());
    run.exit(false);
  }
}

}  // namespace
}  // namespace zq::nettest

namespace zq::nettest {
namespace {

// What the run holds at one moment, for the long day.
struct Footprint {
  std::size_t heapBytes = 0;
  std::size_t handles = 0;
  std::size_t pendingTimers = 0;
  std::size_t recordBytes = 0;
};

Footprint footprintOf(ProgramRun& run) {
  Footprint f;
  f.heapBytes = mallinfo2().uordblks;
  f.handles = run.sim->openHandleCount();
  f.pendingTimers = run.scheduler.pendingCount();
  RegValue v;
  if (run.platform.registry->readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) == RegResult::Ok)
    f.recordBytes = v.str.size();
  return f;
}

// Each dial-up line brings an interface of its own, and the system keeps its
// TCP/IP key after the line ended; the stand-in tray and dialogs keep every
// balloon and box. The long day takes those away, so that the heap measures
// the program, not the simulated system's registry or the test's records.
void forgetEndedInterfaces(ProgramRun& run) {
  run.tray.balloons.clear();
  run.tray.balloonTimesMs.clear();
  run.dialogs.log.clear();
  run.machine.update([](json& doc) {
    std::set<std::string> live;
    for (const auto& a : doc["network"]["adapters"]) live.insert(a.value("name", ""));
    auto& registry = doc["registry"];
    for (auto it = registry.begin(); it != registry.end();) {
      const std::string key = it.key();
      const auto brace = key.rfind('{');
      const bool endedLine = key.find("Interfaces\\{7A3C0F10") != std::string::npos && brace != std::string::npos &&
                             !live.count(key.substr(brace));
      it = endedLine ? registry.erase(it) : std::next(it);
    }
  });
}

std::string describe(const Footprint& f) {
  return "heap " + std::to_string(f.heapBytes) + " B, handles " + std::to_string(f.handles) + ", timers " +
         std::to_string(f.pendingTimers) + ", record " + std::to_string(f.recordBytes) + " B";
}

// 72 hours connected with the lock on: the automatic line change every 190 s
// for the first half, the redial for the second (the options take one of the
// two), a drop every 2 hours, sleep every 8, a move to another network every
// 12, a DHCP renewal every hour. Every hour the table holds no default route
// but the line's, the adapters' "NameServer" holds the chosen servers; at the
// end the record is what the lock owes, and after the exit the network is as
// it was. The run's heap, handles and timers do not grow after the first hour.
TEST(LockThroughNetworkChanges, ALongDayInVirtualTime) {
  TempMachineFile file;
  prepare(file, {false, true});
  const MachineState before = machineStateOf(file.path());
  std::size_t warnings = 0;
  std::map<std::string, int> warningKinds;
  const LogSink previous = setLogSink([&](LogLevel level, std::string_view text) {
    if (level < LogLevel::Warn) return;
    ++warnings;
    std::string kind(text.substr(0, 60));
    for (char& c : kind)
      if (c >= '0' && c <= '9') c = 'N';
    ++warningKinds[kind];
  });
  Footprint firstHour, last;
  int lineChanges = 0, drops = 0, moves = 0, sleeps = 0, notConnectedAtCheck = 0;
  {
    ProgramRun run(file.path(), 0);
    run.start();
    connect(run);
    ASSERT_TRUE(run.connected());
    SimNetworkEvents& events = run.sim->events();
    const char* gateway = "192.168.1.1";
    RasHandle lastHandle = run.connection()->session().connectionHandle;
    for (int minute = 1; minute <= 72 * 60; ++minute) {
      run.scheduler.advance(60'000);
      const RasHandle handle = run.connection()->session().connectionHandle;
      if (handle != 0 && handle != lastHandle) ++lineChanges, lastHandle = handle;
      if (minute == 36 * 60) {
        // The second half redials instead of changing lines.
        run.program->parts.onDisconnectButtonClick();
        run.ctx.main.autoChangeCheck.setChecked(false);
        run.ctx.main.redialCheck.setChecked(true);
        connect(run);
      }
      if (minute % 60 == 0) events.restoreDefaultRoute(kLan);
      if (minute % 120 == 30 && run.connected()) {
        run.sim->ras().dropConnection(run.connection()->session().connectionHandle);
        ++drops;
      }
      if (minute % (8 * 60) == 45) {
        events.suspend();
        run.scheduler.sleepFor(20 * 60'000);
        events.resume();
        ++sleeps;
      }
      if (minute % (12 * 60) == 0) {
        const bool home = ++moves % 2 == 0;
        gateway = home ? "192.168.1.1" : "10.0.0.1";
        events.moveNetwork(kLan, home ? "192.168.1.100" : "10.0.0.5", "255.255.255.0", gateway, {gateway});
      }
      if (minute % 60 == 50) {
        SCOPED_TRACE("hour " + std::to_string(minute / 60));
        EXPECT_TRUE(lanDefaultGateways(run).empty()) << routesOf(run).dump();
        if (!run.connected()) ++notConnectedAtCheck;
        else EXPECT_EQ(nameServer(*run.platform.registry, kLanAdapter), "8.8.8.8,8.8.4.4");
        forgetEndedInterfaces(run);
        if (minute == 110) firstHour = footprintOf(run);
      }
    }
    run.scheduler.advance(60'000);
    forgetEndedInterfaces(run);
    last = footprintOf(run);
    run.program->parts.onDisconnectButtonClick();
    const NetworkJournal record = recordOf(run);
    // Disconnected: the direct route stays for the run, the lock owes the
    // default route of the network the computer is on (and at most the one
    // of the other network, which a start after a kill would find dead).
    for (const auto& added : record.addedRoutes) EXPECT_EQ(networkToDotted(added.dest), kDirect);
    EXPECT_TRUE(record.nameServers.empty() && record.dialUps.empty()) << record.serialize();
    EXPECT_LE(record.deletedDefaultRoutes.size(), 2u);
    EXPECT_TRUE(std::any_of(record.deletedDefaultRoutes.begin(), record.deletedDefaultRoutes.end(),
                            [&](const IpForwardRow& r) { return networkToDotted(r.nextHop) == gateway; }))
        << record.serialize();
    run.exit(false);
    EXPECT_TRUE(recordOf(run).empty());
  }
  setLogSink(previous);
  const MachineState after = machineStateOf(file.path());
  EXPECT_EQ(after, before) << "before:\n" << describe(before) << "after:\n" << describe(after);
  std::cout << "long day: " << lineChanges << " line changes, " << drops << " drops, " << sleeps << " sleeps, "
            << moves << " moves, " << notConnectedAtCheck << " hourly checks while not connected, " << warnings
            << " warnings\n  after hour 1: " << describe(firstHour) << "\n  at hour 72:  " << describe(last) << "\n";
  for (const auto& [kind, count] : warningKinds) std::cout << "  " << count << " x " << kind << "\n";
  EXPECT_LE(last.handles, firstHour.handles);
  EXPECT_LE(last.pendingTimers, firstHour.pendingTimers);
  EXPECT_LE(last.recordBytes, 2 * firstHour.recordBytes);
  // Allocator noise aside, nothing accumulates over the day.
  EXPECT_LT(static_cast<std::int64_t>(last.heapBytes) - static_cast<std::int64_t>(firstHour.heapBytes), 256 * 1024);
  EXPECT_LE(notConnectedAtCheck, 2);
}

}  // namespace
}  // namespace zq::nettest
