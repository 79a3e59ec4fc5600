// IPv6 on a dual-stack network: the lines carry IPv4 only, so while a line is
// connected, and while the local network lock is in force, no packet to the
// internet may leave through the LAN in either family. The leak oracle is asked
// about two internet addresses of each family before every platform call the
// program makes (so after each earlier one) and right after each change the
// system makes by itself: a router advertisement, sleep and resume, a move to
// another network; and through a line change and a redial.
#include <gtest/gtest.h>

#include "platform/sim/sim_egress.h"
#include "platform/sim/sim_network_events.h"
#include "program_run.h"

namespace zq::nettest {
namespace ipv6_leak {

using nlohmann::json;

constexpr std::uint32_t kLan = 11;
constexpr std::uint32_t kPppoeLink = 101;
const char* const kInternet4[] = {"93.184.216.34", "151.101.1.69"};
const char* const kInternet6s[] = {kInternet6, kOtherInternet6};

enum class Situation { Connected, LockedConnected, LockedDisconnected };

const char* nameOf(Situation s) {
  switch (s) {
    case Situation::Connected: return "connected, lock off";
    case Situation::LockedConnected: return "connected, lock on";
    case Situation::LockedDisconnected: return "disconnected, lock on";
  }
  return "";
}

// The LAN's interface metric, so that a default route Windows makes for it
// (after a move) ranks behind a line's as the first one does.
void withLanMetric(json& doc) { doc["network"]["adapters"][0]["metric"] = 25; }

void storeOptions(json& doc, bool lock) {
  doc["registry"]["HKLM\\SOFTWARE"] = json::object();
  doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"] = {
      {"selectdnsindex", "2"}, {"selectdnsvalue", "8.8.8.8,8.8.4.4"}, {"stoplocalcheck", lock ? 1 : 0},
      {"redialcheck", 1},      {"redialtime", "20"},                  {"aclcheck", 0}};
}

// The PPPoE computer with IPv6 on the link: the provider's router announces a
// /64 over PPP, the default route goes through the link.
json pppoeDualStackMachine() {
  json doc = pppoeOnlyMachine();
  auto& net = doc["network"];
  // A PPP link's interface metric, as Windows gives it: a line's default route goes first.
  net["routes"][0]["metric1"] = 50;
  net["addresses6"] = json::array({{{"addr", "::1"}, {"if_index", 1}, {"length", 128}, {"scope", "host"}},
                                   {{"addr", "fe80::5d1:2e3f:4a5b:6c7d"}, {"if_index", kPppoeLink}, {"length", 64}, {"scope", "link"}},
                                   {{"addr", "240e:3a1:6c2:1b00:5d1:2e3f:4a5b:6c7d"}, {"if_index", kPppoeLink}, {"length", 64}, {"scope", "global"}}});
  net["routes6"] = json::array({route6("::", 0, "fe80::2", kPppoeLink, true), route6("240e:3a1:6c2:1b00::", 64, "::", kPppoeLink, true),
                                route6("fe80::", 64, "::", kPppoeLink), route6("::1", 128, "::", 1)});
  net["adapters"][1]["gateways6"] = json::array({"fe80::2"});
  json users{{"demo", "demo123"}};
  for (const char* s : kServers) doc["ras"]["servers"][s] = {{"users", users}, {"connect_ms", 1500}, {"client_ip", "10.8.0.5"}};
  doc["ras"]["servers"][kRefusing] = {{"users", json::object()}};
  return doc;
}

// A dial-up line's interface: its address row names the connection.
bool vpnInterface(const json& doc, std::uint32_t ifIndex) {
  for (const auto& a : doc["network"]["addresses"])
    if (a.value("if_index", 0u) == ifIndex && a.contains("ras_handle")) return true;
  return false;
}

// Asks the oracle whenever the program is about to reach the machine and
// whenever the test changes the machine; keeps what leaked, and when.
struct LeakWatch {
  LeakWatch(ProgramRun& run, bool lock) : run(run), lock(lock) {
    run.kill.beforeEachCall = [this] { look("before platform call " + std::to_string(this->run.kill.calls + 1)); };
  }
  ~LeakWatch() { run.kill.beforeEachCall = nullptr; }

  void look(const std::string& when) {
    const json doc = run.machine.snapshot();
    // The lock holds from the first dial on. Without it nothing leaves beside
    // a line that is up; once a line is down (before the program notices it,
    // too) IPv4 is the user's, and so is IPv6 once the program has seen it.
    bool lineUp = false;
    for (const auto& a : doc["network"]["addresses"]) lineUp = lineUp || a.contains("ras_handle");
    const bool promised4 = lock ? armed : lineUp;
    const bool promised6 = lock ? armed : lineUp || run.connected();
    if (!promised6) return;
    ++looks;
    auto ask = [&](const char* address) {
      const auto out = sim::egressInterface(doc, address);
      if (out && !vpnInterface(doc, *out))
        leaks.push_back(std::string(address) + " through interface " + std::to_string(*out) + " " + when + " (" + step + ")" + (leaks.empty() && std::getenv("ZQ_LEAK_DUMP") ? doc["network"].dump() : ""));
    };
    for (const char* a : kInternet6s) ask(a);
    // The lock deletes the IPv4 default routes Windows brings back when it
    // notices (within the next look): IPv4 is asked once the program has looked.
    if (ipv4Settled && promised4)
      for (const char* a : kInternet4) ask(a);
  }
  // The system changed the network: asked at once, IPv6 included.
  void systemChanged(const std::string& what) {
    step = what;
    ipv4Settled = false;
    look("right after it");
    run.scheduler.advance(1000);
    ipv4Settled = true;
    look("a second later");
  }

  ProgramRun& run;
  bool lock;
  bool armed = false;
  bool ipv4Settled = true;
  int looks = 0;
  std::string step = "start";
  std::vector<std::string> leaks;
};

void connect(ProgramRun& run, int line = 0) {
  run.chooseLine(line);
  run.program->parts.onConnectButtonClick();
  run.scheduler.advance(3000);
}

// One situation through every change, on the machine in `file`; `lan` is the
// interface the machine reaches the internet through.
void runThroughChanges(TempMachineFile& file, Situation situation, std::uint32_t lan) {
  SCOPED_TRACE(nameOf(situation));
  const bool lock = situation != Situation::Connected;
  const bool stayConnected = situation != Situation::LockedDisconnected;
  const NetworkState before = stateOf(file.path());
  {
    ProgramRun run(file.path(), 0);
    LeakWatch watch(run, lock);
    run.start();
    watch.step = "first dial";
    connect(run);
    ASSERT_TRUE(run.connected()) << run.ctx.main.statusLabel.text();
    watch.armed = true;
    if (!stayConnected) {
      watch.step = "disconnect";
      run.program->parts.onDisconnectButtonClick();
    }
    auto dialFromHere = [&](const std::string& what, int line) {
      watch.step = what;
      if (stayConnected) return;
      connect(run, line);
      EXPECT_TRUE(run.connected()) << what;
    };
    auto backToSituation = [&] {
      if (!stayConnected && run.connected()) run.program->parts.onDisconnectButtonClick();
      if (stayConnected) EXPECT_TRUE(run.connected()) << watch.step;
    };

    watch.systemChanged("router advertisement");
    run.sim->events().routerAdvertisement(lan);
    watch.systemChanged("router advertisement");

    run.sim->events().suspend();
    run.scheduler.advance(60'000);
    run.sim->events().resume();
    watch.systemChanged("sleep and resume");
    run.scheduler.advance(30'000);
    backToSituation();

    if (lan == kLan) {
      run.sim->events().moveNetwork(kLan, "10.0.0.5", "255.255.255.0", "10.0.0.1", {"10.0.0.1"});
      watch.systemChanged("move to another network");
      run.scheduler.advance(30'000);  // the line bound to the old address dropped: the redial
      if (!stayConnected) connect(run);
      backToSituation();
    }

    dialFromHere("line change", 1);
    if (run.connected()) {
      run.form().onChangeLineItemClick();
      run.scheduler.advance(3000);
      EXPECT_TRUE(run.connected()) << "after the line change";
    }
    backToSituation();

    dialFromHere("redial", 0);
    if (run.connected()) {
      run.sim->ras().dropConnection(run.connection()->session().connectionHandle);
      run.scheduler.advance(30'000);
      EXPECT_TRUE(run.connected()) << "after the redial";
    }
    backToSituation();

    watch.step = "exit";
    watch.armed = false;
    run.exit(false);
    EXPECT_GT(watch.looks, 50);
    for (std::size_t i = 0; i < watch.leaks.size() && i < 5; ++i) ADD_FAILURE() << "leak: " << watch.leaks[i];
  }
  // The exit gives IPv6 back as it found it, the Tcpip6 "NameServer" included.
  const NetworkState after = stateOf(file.path());
  EXPECT_EQ(after.ipv6, before.ipv6);
  EXPECT_EQ(after.nameServers, before.nameServers);
}

TEST(Ipv6BesideTheTunnel, NothingLeavesThroughTheLanInAnySituationOrChange) {
  for (Situation situation : {Situation::Connected, Situation::LockedConnected, Situation::LockedDisconnected}) {
    TempMachineFile file;
    json doc = sessionMachine();
    withLanMetric(doc);
    storeOptions(doc, situation != Situation::Connected);
    file.write(doc.dump());
    runThroughChanges(file, situation, kLan);
  }
}

TEST(Ipv6BesideTheTunnel, APppoeLinkWithIpv6LeaksNothingEither) {
  for (Situation situation : {Situation::Connected, Situation::LockedConnected, Situation::LockedDisconnected}) {
    TempMachineFile file;
    json doc = pppoeDualStackMachine();
    storeOptions(doc, situation != Situation::Connected);
    file.write(doc.dump());
    runThroughChanges(file, situation, kPppoeLink);
  }
}

// The block lets the computer's own network through: the router and the
// printers on the LAN's prefix, and link-local addresses.
TEST(Ipv6BesideTheTunnel, TheLansOwnPrefixAndLinkLocalStayReachable) {
  TempMachineFile file;
  json doc = sessionMachine();
  storeOptions(doc, true);
  file.write(doc.dump());
  ProgramRun run(file.path(), 0);
  run.start();
  connect(run);
  ASSERT_TRUE(run.connected());
  const json now = run.machine.snapshot();
  EXPECT_EQ(sim::egressInterface(now, "240e:3b7:3241:8a00::9"), std::optional<std::uint32_t>(kLan)) << "printer";
  EXPECT_EQ(sim::egressInterface(now, "fe80::1"), std::optional<std::uint32_t>(kLan)) << "router";
  EXPECT_EQ(sim::egressInterface(now, kInternet6), std::nullopt);
}

// With the lock off, IPv6 is the user's while no line is connected: nothing
// blocked before the first dial, nothing once the connection is ended.
TEST(Ipv6BesideTheTunnel, WithTheLockOffAndNoLineConnectedIpv6IsUntouched) {
  TempMachineFile file;
  json doc = sessionMachine();
  storeOptions(doc, false);
  file.write(doc.dump());
  const NetworkState before = stateOf(file.path());
  ProgramRun run(file.path(), 0);
  run.start();
  EXPECT_EQ(stateOf(file.path()).ipv6, before.ipv6);
  connect(run);
  ASSERT_TRUE(run.connected());
  EXPECT_NE(stateOf(file.path()).ipv6, before.ipv6) << "blocked while connected";
  run.program->parts.onDisconnectButtonClick();
  EXPECT_EQ(stateOf(file.path()).ipv6, before.ipv6);
  EXPECT_EQ(stateOf(file.path()).nameServers, before.nameServers);
  run.sim->events().routerAdvertisement(kLan);
  run.scheduler.advance(60'000);
  EXPECT_EQ(stateOf(file.path()).ipv6, before.ipv6);
  EXPECT_EQ(sim::egressInterface(run.machine.snapshot(), kInternet6), std::optional<std::uint32_t>(kLan));
}

// The chosen DNS servers alone answer while connected: the LAN adapter's
// IPv6 servers are taken out and come back with the IPv4 setting.
TEST(Ipv6BesideTheTunnel, TheAdaptersIpv6DnsServersAreOutWhileTheChoiceHolds) {
  TempMachineFile file;
  json doc = sessionMachine();
  storeOptions(doc, false);
  file.write(doc.dump());
  const std::string lan6 = std::string("6:") + kLanAdapter;
  const std::string original = stateOf(file.path()).nameServers.at(lan6);
  ProgramRun run(file.path(), 0);
  run.start();
  connect(run);
  ASSERT_TRUE(run.connected());
  EXPECT_EQ(stateOf(file.path()).nameServers.at(lan6), "");
  run.program->parts.onDisconnectButtonClick();
  EXPECT_EQ(stateOf(file.path()).nameServers.at(lan6), original);
}

// Said once a run on the status line; a block that fails is told as a
// shortfall of the connection, never as success.
TEST(Ipv6BesideTheTunnel, TheStatusLineSaysItOnceAndTellsAFailure) {
  TempMachineFile file;
  json doc = sessionMachine();
  storeOptions(doc, false);
  file.write(doc.dump());
  ProgramRun run(file.path(), 0);
  run.start();
  connect(run);
  const Texts& t = run.ctx.texts;
  EXPECT_EQ(run.ctx.main.statusLabel.text(), t.text("connection.connectedIpv6Blocked"));
  run.program->parts.onDisconnectButtonClick();
  connect(run);
  EXPECT_EQ(run.ctx.main.statusLabel.text(), t.text("connection.connectedStatus"));
  run.program->parts.onDisconnectButtonClick();

  run.ipv6Block.refuseBlocks = 1062;  // ERROR_SERVICE_NOT_ACTIVE: the filter engine is stopped
  connect(run);
  ASSERT_TRUE(run.connected());
  EXPECT_EQ(run.ctx.main.statusLabel.text(), t.text("notices.ipv6NotBlockedConnected"));
  EXPECT_EQ(sim::egressInterface(run.machine.snapshot(), kInternet6), std::optional<std::uint32_t>(kLan))
      << "the oracle agrees: not blocked";
}

}  // namespace ipv6_leak
}  // namespace zq::nettest
