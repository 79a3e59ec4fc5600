// The network a session leaves behind: whatever a user does (connects in
// global or route-type mode, with the lock on or off, with any DNS choice;
// dial failures, drops, redials, line changes, disconnects, option changes),
// after exit the routing table and every "NameServer" value are as they were
// before the start. And when the process is killed at any platform call, the
// next start gives the same network back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>

#include "app/main_form.h"
#include "connection/connection_form.h"
#include "net_fixture.h"
#include "netconfig/network_steps.h"
#include "support/network_only_steps.h"
#include "platform/sim/sim_ras.h"
#include "service/scramble.h"
#include "support/demo_files.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

// Both servers accept the demo account (see sessionMachine), so a dial to either one connects.
// kRefusing has no users, so a dial to it fails. kDirect is only handed to the session as its
// direct address.
constexpr const char* kServers[] = {"203.0.113.11", "203.0.113.12"};
constexpr const char* kRefusing = "203.0.113.50";
constexpr const char* kDirect = "198.51.100.7";
// Entry 0 is never assigned: choice 0 calls chooseDefaultDns instead. The last list is separated
// by a space rather than a comma.
const char* const kDnsLists[] = {"", "8.8.8.8,8.8.4.4", "223.5.5.5,223.6.6.6", "1.1.1.1 9.9.9.9"};

// Counts platform calls; from the chosen one on, the process is gone and no
// call reaches the machine any more.
struct KillSwitch {
  // Counts only the calls that reach pass while the process is alive; once dead, calls are no
  // longer counted.
  long calls = 0;
  // With killAt 0 every call passes, and calls ends as the total for a whole run; the killing test
  // uses that total to pick a kill point.
  long killAt = 0;  // 0: never
  bool dead = false;
  // The call that reaches killAt is itself refused. For example, with killAt 3, calls 1 and 2
  // pass, call 3 sets dead and returns false, and every later call returns false at once.
  bool pass() {
    if (dead) return false;
    ++calls;
    if (killAt && calls >= killAt) dead = true;
    return !dead;
  }
};

// Every IpHelper call asks the shared KillSwitch first. A killed call returns 1 and leaves the
// inner helper and its output untouched, so the machine keeps whatever state the last passing call
// left.
class KillableIpHelper : public IpHelper {
 public:
  KillableIpHelper(IpHelper& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  int forwardTable(std::vector<IpForwardRow>& out, bool s) override { return k_.pass() ? inner_.forwardTable(out, s) : 1; }
  int createForwardEntry(const IpForwardRow& r) override { return k_.pass() ? inner_.createForwardEntry(r) : 1; }
  int deleteForwardEntry(const IpForwardRow& r) override { return k_.pass() ? inner_.deleteForwardEntry(r) : 1; }
  int neighbourTable(std::vector<IpNetRow>& out, bool s) override { return k_.pass() ? inner_.neighbourTable(out, s) : 1; }
  int addressTable(std::vector<IpAddrRow>& out, bool s) override { return k_.pass() ? inner_.addressTable(out, s) : 1; }
  int adapters(std::vector<AdapterInfo>& out) override { return k_.pass() ? inner_.adapters(out) : 1; }

 private:
  IpHelper& inner_;
  KillSwitch& k_;
};

// Same gate for the registry: a killed call returns RegResult::Failed without reaching the inner
// registry.
class KillableRegistry : public Registry {
 public:
  KillableRegistry(Registry& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  RegResult openKey(Hive h, const std::string& p, bool w) override { return k_.pass() ? inner_.openKey(h, p, w) : RegResult::Failed; }
  RegResult createKey(Hive h, const std::string& p) override { return k_.pass() ? inner_.createKey(h, p) : RegResult::Failed; }
  RegResult readValue(Hive h, const std::string& p, const std::string& n, RegValue& out) override {
    return k_.pass() ? inner_.readValue(h, p, n, out) : RegResult::Failed;
  }
  RegResult writeValue(Hive h, const std::string& p, const std::string& n, const RegValue& v) override {
    return k_.pass() ? inner_.writeValue(h, p, n, v) : RegResult::Failed;
  }
  RegResult deleteValue(Hive h, const std::string& p, const std::string& n) override {
    return k_.pass() ? inner_.deleteValue(h, p, n) : RegResult::Failed;
  }
  RegResult listSubKeys(Hive h, const std::string& p, std::vector<std::string>& out) override {
    return k_.pass() ? inner_.listSubKeys(h, p, out) : RegResult::Failed;
  }

 private:
  Registry& inner_;
  KillSwitch& k_;
};

// Same gate for RAS. A killed call returns storageFailed or system(6) depending on the call, and
// validateEntryName returns success. statusText is not gated and never counts as a platform call.
class KillableRas : public RasApi {
 public:
  KillableRas(RasApi& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  RasResult setEntryProperties(const std::string& e, const RasEntryProps& p) override { return k_.pass() ? inner_.setEntryProperties(e, p) : RasResult::storageFailed(); }
  RasResult getEntryProperties(const std::string& e, RasEntryProps& p) override { return k_.pass() ? inner_.getEntryProperties(e, p) : RasResult::storageFailed(); }
  RasResult setEntryDialParams(const std::string& e, const std::string& u, const std::string& p) override {
    return k_.pass() ? inner_.setEntryDialParams(e, u, p) : RasResult::storageFailed();
  }
  RasResult getEntryDialParams(const std::string& e, RasDialParams& p) override { return k_.pass() ? inner_.getEntryDialParams(e, p) : RasResult::storageFailed(); }
  RasResult dial(const RasDialParams& p, RasHandle& h, RasNotify n) override {
    if (k_.pass()) return inner_.dial(p, h, std::move(n));
    // A killed dial reports handle 0, so the caller gets no handle from a connection that was
    // never made.
    h = 0;
    return RasResult::storageFailed();
  }
  RasResult connectStatus(RasHandle h, int& s, int& e) override { return k_.pass() ? inner_.connectStatus(h, s, e) : RasResult::system(6); }
  RasResult projection(RasHandle h, std::string& c, std::string& s) override { return k_.pass() ? inner_.projection(h, c, s) : RasResult::system(6); }
  RasResult hangUp(RasHandle h, int w) override { return k_.pass() ? inner_.hangUp(h, w) : RasResult::system(6); }
  RasResult validateEntryName(const std::string& e) override { return k_.pass() ? inner_.validateEntryName(e) : RasResult::success(); }
  RasResult enumConnections(std::vector<RasConnInfo>& out) override { return k_.pass() ? inner_.enumConnections(out) : RasResult::storageFailed(); }
  RasResult deleteEntry(const std::string& e) override { return k_.pass() ? inner_.deleteEntry(e) : RasResult::storageFailed(); }
  RasResult statistics(RasHandle h, std::uint32_t& x, std::uint32_t& r) override { return k_.pass() ? inner_.statistics(h, x, r) : RasResult::system(6); }
  std::string statusText(int code) override { return inner_.statusText(code); }

 private:
  RasApi& inner_;
  KillSwitch& k_;
};

// Stands in for the server requests: the IP check answers with an empty string, status reports
// answer "ok", and stop reports do nothing. No call leaves the simulation.
class NoRequests : public ConnectionRequests {
 public:
  std::string ipCheck(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
    return "";
  }
  std::optional<std::string> statusReport(const std::string&, const StatusReportFields&) override { return "ok"; }
  void stopReport(const std::string&, const StopReportFields&) override {}
};

json sessionMachine() {
  json doc = lanMachine("", "192.168.1.1");
  json users{{"demo", "demo123"}};
  for (const char* s : kServers) doc["ras"]["servers"][s] = {{"users", users}, {"connect_ms", 1500}, {"client_ip", "10.8.0.5"}};
  doc["ras"]["servers"][kRefusing] = {{"users", json::object()}};
  return doc;
}

// One run of the program over the machine file: the main window's life cycle,
// the connection handlers and the network steps, every platform call killable.
struct ClientRun {
  // Members are built in declaration order, not in the order of this list. That order puts kill
  // and scheduler before the machine and sim, the three killable wrappers before platform, and
  // platform before ctx. Reordering the declarations would hand references to members that are not
  // yet built.
  ClientRun(const std::string& machinePath, long killAt)
      : machine(machinePath, SimMachine::Sync::Fast),
        sim(makeSimPlatform(machine, scheduler)),
        ip(*sim->platform().ipHelper, kill),
        registry(*sim->platform().registry, kill),
        ras(*sim->platform().ras, kill),
        platform(withKillables(sim->platform())),
        deployment(demoDeployment()),
        ctx(platform, scheduler, dialogs, tray, deployment, 7u),
        store(IniDocument::parse("[games]\n1=192.0.2.0|255.255.255.0\n2=198.18.0.0|255.254.0.0\n")),
        network(ctx, store),
        later(network),
        steps(network),
        rasComponents(ras) {
    kill.killAt = killAt;
    // Index 0 means global routing (see onRouteTypeBoxChange); any other index names a route set
    // in store.
    ctx.main.routeTypeBox.setItems({"全局加速", "games"});
    ctx.main.routeTypeBox.setItemIndex(0);
    std::string catalogue = "[香港]\n";
    // One catalogue line per server, keyed "L" plus its address. The line box below lists the same
    // keys in the same order, so index 2 is always the refusing server.
    for (const char* s : {kServers[0], kServers[1], kRefusing})
      catalogue += std::string("L") + s + "=" + encodeLineAddress(s, deployment) + ",98%,1,1|1,\n";
    ctx.session.lineCatalogue = IniDocument::parse(catalogue);
    ctx.main.areaBox.setItems({"香港"});
    ctx.main.areaBox.setItemIndex(0);
    ctx.main.lineBox.setItems({std::string("L") + kServers[0], std::string("L") + kServers[1],
                                 std::string("L") + kRefusing});
    ctx.main.lineBox.setItemIndex(0);
    ctx.main.pptpRadio.setChecked(true);
    // A 30 s redial delay. The drop step in runSession waits 25–35 s, so a redial may or may not
    // have happened by its end.
    ctx.main.redialSecondsEdit.setText("30");

    MainFormParts parts;
    // Login is faked: the session is marked logged in as demo without any network traffic.
    parts.runLogin = [this] {
      ctx.session.loginOk = true;
      ctx.session.loginUser = "demo";
      ctx.session.loginPass = "demo123";
      ctx.session.directIp = kDirect;
      ctx.session.mainHost = "127.0.0.1:9";
    };
    // The connection form exists only after the main form asks for the dialer during start-up;
    // until then vpnConnected reports false and hangUpEntry does nothing.
    parts.createDialer = [this] { form = std::make_unique<ConnectionForm>(ctx, lines, rasComponents, requests, steps); };
    parts.onRouteTypeBoxChange = [this] { onRouteTypeBoxChange(); };
    parts.vpnConnected = [this] { return form && form->session().vpnConnected; };
    parts.hangUpEntry = [this] {
      if (form) form->hangUpEntry();
    };
    // The shell is given empty parts and a callback that ignores its int, so no real window is
    // involved.
    mainForm = std::make_unique<MainForm>(ctx, parts, later, MainFormShell{{}, {}, [](int) {}, {}});
  }

  // Takes a copy of the sim's platform and points its IP helper, registry and RAS at the killable
  // wrappers; every other member stays the sim's own.
  Platform withKillables(Platform p) {
    p.ipHelper = &ip;
    p.registry = &registry;
    p.ras = &ras;
    return p;
  }

  // Index 0 selects global routes; any other index selects the route set named by the box text,
  // here "games".
  void onRouteTypeBoxChange() {
    if (ctx.main.routeTypeBox.itemIndex() == 0) steps.selectGlobalRoutes();
    else steps.selectRouteSet(ctx.main.routeTypeBox.text());
  }

  // Runs the window's create and show handlers, then advances virtual time by 1000 ms so that work
  // scheduled during start-up runs before the first user step.
  void start() {
    mainForm->onCreate();
    mainForm->onShow();
    scheduler.advance(1000);
  }
  void exit() {
    // As with a real window close, onClose runs only when onCloseQuery allows it.
    if (mainForm->onCloseQuery()) mainForm->onClose();
  }

  KillSwitch kill;
  VirtualScheduler scheduler;
  SimMachine machine;
  std::unique_ptr<SimPlatform> sim;
  KillableIpHelper ip;
  KillableRegistry registry;
  KillableRas ras;
  Platform platform;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  RouteStore store;
  // later and steps both wrap the same NetworkSteps: later goes to the main form, steps to the
  // connection form and to route type changes.
  NetworkSteps network;
  NetworkOnlySteps later;
  NetworkOnlySteps steps;
  LineList lines;
  NoRequests requests;
  RasComponents rasComponents;
  std::unique_ptr<ConnectionForm> form;
  std::unique_ptr<MainForm> mainForm;
};

// What the user does; false when the process was killed on the way.
bool runSession(ClientRun& run, std::mt19937& random, std::string& trail) {
  // Returns a value in [0, n) drawn from the seeded generator, so a seed fixes the whole sequence
  // of user actions.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  MainControls& m = run.ctx.main;
  run.start();
  // Between 8 and 27 steps; the loop stops early once a platform call has killed the process.
  for (int step = 0, steps = 8 + pick(20); step < steps && !run.kill.dead; ++step) {
    // Read before the action, so the drop, line-change and route-type steps depend on the state
    // the step started from.
    const bool connected = run.form && run.form->session().vpnConnected;
    // Ten equally likely cases: connect takes two of them (20%), and the wait step takes the
    // default.
    switch (pick(10)) {
      case 0:
      case 1:
        trail += "connect ";
        // Only index 0 or 1, the two servers that accept the account.
        m.lineBox.setItemIndex(pick(2));
        run.form->onConnectButtonClick();
        // 3000 ms is longer than the server's 1500 ms connect time, so the dial has finished by
        // the next step.
        run.scheduler.advance(3000);
        break;
      case 2:
        trail += "failing-dial ";
        m.lineBox.setItemIndex(2);
        run.form->onConnectButtonClick();
        run.scheduler.advance(3000);
        break;
      case 3:
        if (!connected) break;
        trail += "drop ";
        // The sim drops the line underneath the client, so the client learns of it the way it
        // would learn of a real drop.
        run.sim->ras().dropConnection(run.form->session().connectionHandle);
        run.scheduler.advance(25000 + pick(10000));
        break;
      case 4:
        if (!connected) break;
        trail += "line-change ";
        run.form->hangUpForLineChange();
        m.lineBox.setItemIndex(pick(2));
        run.form->dialForLineChange();
        run.scheduler.advance(3000);
        break;
      case 5:
        trail += "disconnect ";
        run.form->onDisconnectButtonClick();
        break;
      case 6:
        trail += "lock-toggle ";
        // Flips the lock every time; half the time the redial option is flipped too.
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
        // Waits anywhere from 0 to 59999 ms of virtual time.
        run.scheduler.advance(pick(60000));
    }
  }
  // A killed process neither exits nor runs its exit cleanup, which leaves the undo work to the
  // next start.
  if (run.kill.dead) return false;
  trail += "exit";
  run.exit();
  // The exit itself makes platform calls and can be the point where the process is killed.
  return !run.kill.dead;
}

struct NetworkState {
  // A multiset, so a route that appears twice must still appear twice afterwards.
  std::multiset<std::string> routes;
  // Holds only the adapters that have a NameServer value, so a value that appears or disappears
  // shows up as a difference.
  std::map<std::string, std::string> nameServers;
  bool operator==(const NetworkState&) const = default;
};

// Opens the machine file in a new simulation that has no kill switch, so the reading always
// succeeds and never counts toward a run's calls.
NetworkState stateOf(const std::string& machinePath) {
  SimMachine machine(machinePath, SimMachine::Sync::Fast);
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  Platform p = sim->platform();
  NetworkState s;
  s.routes = routeKeys(*p.ipHelper);
  std::vector<std::string> adapters;
  p.registry->listSubKeys(Hive::LocalMachine, kInterfaces, adapters);
  for (const auto& a : adapters) {
    std::string v = nameServer(*p.registry, a);
    // nameServer returns "<absent>" when the value is missing; such adapters are left out of the
    // map.
    if (v != "<absent>") s.nameServers[a] = v;
  }
  return s;
}

// One indented line per route and per adapter, used to show both states in a failure message.
std::string describe(const NetworkState& s) {
  std::string out;
  for (const auto& r : s.routes) out += "  " + r + "\n";
  for (const auto& [a, v] : s.nameServers) out += "  " + a + " NameServer=\"" + v + "\"\n";
  return out;
}

// Seeds to run: ZQ_NETWORK_SEEDS overrides the count, ZQ_NETWORK_SEED runs one seed.
int firstSeed() {
  // A value that atoi cannot read gives 0, which std::max turns into seed 1.
  const char* one = std::getenv("ZQ_NETWORK_SEED");
  return one ? std::max(1, std::atoi(one)) : 1;
}
int lastSeed(int fallbackCount) {
  // With a single seed set, the range is just that seed. For example, ZQ_NETWORK_SEED=42 runs seed
  // 42 only.
  if (std::getenv("ZQ_NETWORK_SEED")) return firstSeed();
  const char* n = std::getenv("ZQ_NETWORK_SEEDS");
  return n ? std::max(1, std::atoi(n)) : fallbackCount;
}

// Prepares a fresh machine file with the chosen DNS option stored.
void prepare(TempMachineFile& file, std::mt19937& random) {
  json doc = sessionMachine();
  // In half the seeds the LAN adapter starts with a static NameServer value, so restoring must
  // bring back both a set value and an absent one.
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
  // Each seed starts from a fresh machine file, and a failure reports the seed so it can be rerun
  // alone.
  for (int seed = firstSeed(); seed <= lastSeed(100); ++seed) {
    std::mt19937 random(seed);
    TempMachineFile file;
    prepare(file, random);
    const NetworkState before = stateOf(file.path());
    std::string trail;
    {
      ClientRun run(file.path(), 0);
      // This draw comes from the same generator as the session, so it shifts every later user
      // action for this seed.
      if (random() % 2) run.ctx.main.localLockCheck.setChecked(true);
      runSession(run, random, trail);
    }
    const NetworkState after = stateOf(file.path());
    ASSERT_EQ(after, before) << "seed " << seed << ": " << trail << "\nbefore:\n" << describe(before) << "after:\n"
                             << describe(after);
  }
}

TEST(NetworkLifeCycle, AKilledRunIsUndoneAtTheNextStart) {
  for (int seed = firstSeed(); seed <= lastSeed(100); ++seed) {
    std::mt19937 random(seed);
    TempMachineFile file;
    prepare(file, random);
    const std::string pristine = file.contents();
    const NetworkState before = stateOf(file.path());
    // Both values are drawn before either run, so the counting run and the killed run start with
    // the same lock setting and replay the same user actions.
    const bool lock = random() % 2;
    const std::uint32_t sessionSeed = random();

    // A full run counts the platform calls; the same run is then killed at one of them.
    long calls = 0;
    {
      ClientRun counting(file.path(), 0);
      counting.ctx.main.localLockCheck.setChecked(lock);
      std::mt19937 session(sessionSeed);
      std::string ignored;
      runSession(counting, session, ignored);
      calls = counting.kill.calls;
    }
    // The counting run changed the machine file; putting the pristine text back means the killed
    // run starts from the same machine state.
    file.write(pristine);
    // A kill point between 1 and calls. For example, with calls = 500 and a draw of 1000, 1000 %
    // 500 = 0 gives killAt 1, so the very first platform call is refused.
    const long killAt = 1 + static_cast<long>(random() % static_cast<unsigned>(calls));
    std::string trail;
    {
      ClientRun killed(file.path(), killAt);
      killed.ctx.main.localLockCheck.setChecked(lock);
      std::mt19937 session(sessionSeed);
      runSession(killed, session, trail);
    }
    if (std::getenv("ZQ_NETWORK_DUMP")) std::cerr << file.contents() << "\n";
    // The connection outlives the process; it ends before the next start.
    {
      // A separate simulation on the same file, with no client running, hangs up each open
      // connection with a wait of 0.
      SimMachine machine(file.path(), SimMachine::Sync::Fast);
      VirtualScheduler scheduler;
      auto sim = makeSimPlatform(machine, scheduler);
      std::vector<RasConnInfo> open;
      sim->ras().enumConnections(open);
      for (const auto& c : open) sim->ras().hangUp(c.handle, 0);
    }
    {
      // The next run is never started: only loadIpHelper runs. The assertion therefore rests on
      // that call alone undoing what the killed run left.
      ClientRun next(file.path(), 0);
      next.later.loadIpHelper();
    }
    const NetworkState after = stateOf(file.path());
    ASSERT_EQ(after, before) << "seed " << seed << ", killed at call " << killAt << " of " << calls << ": " << trail
                             << "\nbefore:\n" << describe(before) << "after:\n" << describe(after);
  }
}

}  // namespace
}  // namespace zq::nettest

namespace zq::nettest {
namespace {

// Reads the machine file afresh on each call, so it sees what the run has written so far.
bool hasRoute(const std::string& machinePath, const std::string& k) { return stateOf(machinePath).routes.count(k) > 0; }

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
    // Right after start-up with the lock on, the LAN default route is still in place.
    EXPECT_TRUE(hasRoute(file.path(), lanDefault)) << "the lock is not applied at start-up";

    run.form->onConnectButtonClick();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.form->session().vpnConnected);
    // While connected with the lock on, the default route is gone, and only host routes to the
    // server and to the DNS gateway keep them reachable over the LAN.
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    EXPECT_TRUE(hasRoute(file.path(), serverRoute));
    EXPECT_TRUE(hasRoute(file.path(), dnsRoute));

    run.form->onDisconnectButtonClick();
    // After the disconnect, with the lock still on, the host routes are gone as well and the
    // default route stays away.
    EXPECT_FALSE(hasRoute(file.path(), lanDefault)) << "locked while disconnected";
    EXPECT_FALSE(hasRoute(file.path(), serverRoute));
    EXPECT_FALSE(hasRoute(file.path(), dnsRoute));

    // Turned off: nothing changes until the next connect writes the default route back.
    run.ctx.main.localLockCheck.setChecked(false);
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    run.form->onConnectButtonClick();
    // The default route is back as soon as the connect is clicked, before any time has passed.
    EXPECT_TRUE(hasRoute(file.path(), lanDefault));
    run.scheduler.advance(3000);

    // On again, connected at exit.
    run.ctx.main.localLockCheck.setChecked(true);
    run.form->hangUpForLineChange();
    run.form->dialForLineChange();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.form->session().vpnConnected);
    EXPECT_FALSE(hasRoute(file.path(), lanDefault));
    run.exit();
    // The last thing shown at exit, if anything, is not an "information:" notice.
    EXPECT_TRUE(run.dialogs.log.empty() || run.dialogs.log.back().rfind("information:", 0) != 0);
  }
  EXPECT_EQ(stateOf(file.path()), before);

  // A clean exit leaves nothing for the next start to undo: no notice.
  ClientRun next(file.path(), 0);
  next.start();
  // Each line the next start shows is checked, and none may begin with "information:".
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
    // Selects the "games" route set for this first connect.
    run.ctx.main.routeTypeBox.setItemIndex(1);
    run.form->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.form->onDisconnectButtonClick();
    // Back to global routing while locked: the look-up finds no default route.
    run.ctx.main.routeTypeBox.setItemIndex(0);
    run.onRouteTypeBoxChange();
    run.form->onConnectButtonClick();
    run.scheduler.advance(3000);
    // After the switch back to global routing, the server's host route still goes through the LAN
    // gateway, even though the locked table held no default route to look up.
    EXPECT_TRUE(hasRoute(file.path(), key(kServers[0], "255.255.255.255", "192.168.1.1", 11)))
        << "the server stays reachable through the LAN gateway";
    run.exit();
  }
  EXPECT_EQ(stateOf(file.path()), before);
}

TEST(LocalNetworkLock, KilledWhileLockedTheNextStartRestoresAndSaysSoOnce) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  {
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.form->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.form->onDisconnectButtonClick();
    // killed: no exit
  }
  // Leaving the scope without exit models a kill. The lock's changes are still in place, so the
  // state differs from the one before.
  EXPECT_NE(stateOf(file.path()), before);
  ClientRun next(file.path(), 0);
  next.start();
  EXPECT_EQ(stateOf(file.path()), before);
  int notices = 0;
  for (const auto& line : next.dialogs.log) notices += line.rfind("information:", 0) == 0;
  // The undo at start-up produces exactly one "information:" notice.
  EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace zq::nettest
