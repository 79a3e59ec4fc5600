/*
 * ClientRun wraps the simulated platform's IP helper, registry, RAS and IPv6 block in forwarders
 * that share one KillSwitch, so every call the program makes is counted and can be cut off. It
 * then builds the application context with fake dialogs and tray and a virtual scheduler, and
 * wires the main form so that login succeeds without a network. stateOf reads any machine file
 * into a NetworkState, so a test can compare a killed run's machine with a cleanly finished one.
 */
#pragma once
// One run of the program over a machine file, every platform call countable
// and killable: the main window's life cycle, the connection handlers and the
// network steps. A killed run stops reaching the machine at the chosen call,
// as a process killed there would.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/connection_controls.h"
#include "connection/connection.h"
#include "netconfig/net_fixture.h"
#include "netconfig/network_configuration.h"
#include "platform/sim/sim_ras.h"
#include "service/scramble.h"
#include "support/demo_files.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"

namespace zq::nettest {

using nlohmann::json;

// Both accept the user "demo" with a 1500 ms connect time.
inline constexpr const char* kServers[] = {"203.0.113.11", "203.0.113.12"};
// No users, so any login to it fails.
inline constexpr const char* kRefusing = "203.0.113.50";
inline constexpr const char* kDirect = "198.51.100.7";
// The first list is empty, and the last one is separated by a space rather than a comma.
inline const char* const kDnsLists[] = {"", "8.8.8.8,8.8.4.4", "223.5.5.5,223.6.6.6", "1.1.1.1 9.9.9.9"};

// Counts platform calls; from the chosen one on, the process is gone and no
// call reaches the machine any more.
struct KillSwitch {
  // Counts every call that got past a live switch, the killing one included.
  long calls = 0;
  long killAt = 0;  // 0: never
  bool dead = false;
  // The calls that changed a route or a "NameServer" value.
  std::vector<long> changeCalls;
  // Runs before each call, so it sees the machine as every earlier call left it.
  std::function<void()> beforeEachCall;
  // Example with killAt 3: calls 1 and 2 pass; the third sets calls to 3, marks the process dead
  // and returns false, so it never reaches the machine. Later calls return false at once, without
  // counting or running beforeEachCall.
  bool pass() {
    if (dead) return false;
    if (beforeEachCall) beforeEachCall();
    ++calls;
    if (killAt && calls >= killAt) dead = true;
    return !dead;
  }
  // The call number is recorded only when the call was let through.
  bool passChange() {
    if (!pass()) return false;
    changeCalls.push_back(calls);
    return true;
  }
};

class KillableIpHelper : public IpHelper {
 public:
  KillableIpHelper(IpHelper& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  // A refused call returns 1 without reaching the inner helper; every forwarder here follows the
  // same pattern.
  int forwardTable(std::vector<IpForwardRow>& out, bool s) override { return k_.pass() ? inner_.forwardTable(out, s) : 1; }
  int createForwardEntry(const IpForwardRow& r) override { return k_.passChange() ? inner_.createForwardEntry(r) : 1; }
  int deleteForwardEntry(const IpForwardRow& r) override { return k_.passChange() ? inner_.deleteForwardEntry(r) : 1; }
  int neighbourTable(std::vector<IpNetRow>& out, bool s) override { return k_.pass() ? inner_.neighbourTable(out, s) : 1; }
  int addressTable(std::vector<IpAddrRow>& out, bool s) override { return k_.pass() ? inner_.addressTable(out, s) : 1; }
  int adapters(std::vector<AdapterInfo>& out) override { return k_.pass() ? inner_.adapters(out) : 1; }
  int interfaceMetric(std::uint32_t i, std::uint32_t& m) override { return k_.pass() ? inner_.interfaceMetric(i, m) : 1; }

 private:
  IpHelper& inner_;
  KillSwitch& k_;
};

class KillableIpv6Block : public Ipv6Block {
 public:
  KillableIpv6Block(Ipv6Block& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  // Not counted: a plain query that reaches no machine state.
  std::string mechanism() const override { return inner_.mechanism(); }
  int refuseBlocks = 0;  // the error every block is refused with, 0: none
  // A refused block still counts as a change call and is recorded, but the inner block is never
  // reached.
  int block(const std::vector<std::string>& prefixes) override {
    if (!k_.passChange()) return 1;
    return refuseBlocks ? refuseBlocks : inner_.block(prefixes);
  }
  int lift() override { return k_.passChange() ? inner_.lift() : 1; }
  // Counted as a plain call, not a change, even though it can remove something.
  int removeLeftover(bool& found) override { return k_.pass() ? inner_.removeLeftover(found) : 1; }

 private:
  Ipv6Block& inner_;
  KillSwitch& k_;
};

class KillableRegistry : public Registry {
 public:
  KillableRegistry(Registry& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  RegResult openKey(Hive h, const std::string& p, bool w) override { return k_.pass() ? inner_.openKey(h, p, w) : RegResult::Failed; }
  RegResult createKey(Hive h, const std::string& p) override { return k_.pass() ? inner_.createKey(h, p) : RegResult::Failed; }
  RegResult createAdminOnlyKey(Hive h, const std::string& p) override {
    return k_.pass() ? inner_.createAdminOnlyKey(h, p) : RegResult::Failed;
  }
  RegResult readValue(Hive h, const std::string& p, const std::string& n, RegValue& out) override {
    return k_.pass() ? inner_.readValue(h, p, n, out) : RegResult::Failed;
  }
  RegResult writeValue(Hive h, const std::string& p, const std::string& n, const RegValue& v) override {
    return passFor(n) ? inner_.writeValue(h, p, n, v) : RegResult::Failed;
  }
  RegResult deleteValue(Hive h, const std::string& p, const std::string& n) override {
    return passFor(n) ? inner_.deleteValue(h, p, n) : RegResult::Failed;
  }
  RegResult listSubKeys(Hive h, const std::string& p, std::vector<std::string>& out) override {
    return k_.pass() ? inner_.listSubKeys(h, p, out) : RegResult::Failed;
  }

 private:
  // Only writes and deletes of a value named "NameServer" are recorded as changes; any other name
  // is counted as a plain call.
  bool passFor(const std::string& name) { return name == "NameServer" ? k_.passChange() : k_.pass(); }
  Registry& inner_;
  KillSwitch& k_;
};

class KillableRas : public RasApi {
 public:
  KillableRas(RasApi& inner, KillSwitch& k) : inner_(inner), k_(k) {}
  int refuseDials = 0;  // the system's error number every dial is refused with, 0: none
  RasResult setEntryProperties(const std::string& e, const RasEntryProps& p) override { return k_.pass() ? inner_.setEntryProperties(e, p) : RasResult::storageFailed(); }
  RasResult getEntryProperties(const std::string& e, RasEntryProps& p) override { return k_.pass() ? inner_.getEntryProperties(e, p) : RasResult::storageFailed(); }
  RasResult setEntryDialParams(const std::string& e, const std::string& u, const std::string& p) override {
    return k_.pass() ? inner_.setEntryDialParams(e, u, p) : RasResult::storageFailed();
  }
  RasResult getEntryDialParams(const std::string& e, RasDialParams& p) override { return k_.pass() ? inner_.getEntryDialParams(e, p) : RasResult::storageFailed(); }
  // k_.pass() runs first, so a refused dial is still counted. Whether the process is dead or the
  // dial is refused, the handle is zeroed. When refuseDials is set, its error wins even after
  // death.
  RasResult dial(const RasDialParams& p, RasHandle& h, RasNotify n) override {
    if (k_.pass() && !refuseDials) return inner_.dial(p, h, std::move(n));
    h = 0;
    return refuseDials ? RasResult::system(refuseDials) : RasResult::storageFailed();
  }
  RasResult connectStatus(RasHandle h, int& s, int& e) override { return k_.pass() ? inner_.connectStatus(h, s, e) : RasResult::system(6); }
  RasResult projection(RasHandle h, std::string& c, std::string& s) override { return k_.pass() ? inner_.projection(h, c, s) : RasResult::system(6); }
  RasResult hangUp(RasHandle h, int w) override {
    if (!k_.pass()) return RasResult::system(6);
    // A live hang-up is counted before the refusal check.
    return refuseHangUps ? RasResult::system(5) : inner_.hangUp(h, w);  // ERROR_ACCESS_DENIED
  }
  RasResult validateEntryName(const std::string& e) override { return k_.pass() ? inner_.validateEntryName(e) : RasResult::success(); }
  RasResult enumConnections(std::vector<RasConnInfo>& out) override {
    if (!k_.pass()) return RasResult::storageFailed();
    // Example with failListing 2: the next listing decrements it to 1 and succeeds, the one after
    // decrements it to 0 and fails, and later listings succeed.
    if (failListing && --failListing == 0) return RasResult::system(8);  // ERROR_NOT_ENOUGH_MEMORY
    return inner_.enumConnections(out);
  }
  RasResult deleteEntry(const std::string& e) override { return k_.pass() ? inner_.deleteEntry(e) : RasResult::storageFailed(); }
  RasResult statistics(RasHandle h, std::uint32_t& x, std::uint32_t& r) override { return k_.pass() ? inner_.statistics(h, x, r) : RasResult::system(6); }
  // Not counted, since it reads no machine state.
  std::string statusText(int code) override { return inner_.statusText(code); }

  // The system refuses every hang-up (the connection stays up).
  bool refuseHangUps = false;
  // The Nth listing of the connections from now on fails (1: the next one); 0: none does.
  int failListing = 0;

 private:
  RasApi& inner_;
  KillSwitch& k_;
};

// Every request answers at once with a fixed result, so no report or IP check leaves the process.
class NoRequests : public ConnectionRequests {
 public:
  std::string ipCheck(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
    return "";
  }
  std::optional<std::string> statusReport(const std::string&, const StatusReportFields&) override { return "ok"; }
  void stopReport(const std::string&, const StopReportFields&) override {}
};

// The LAN is dual-stack, as most broadband lines are.
inline json sessionMachine() {
  json doc = lanMachine("", "192.168.1.1");
  addDualStackLan(doc);
  json users{{"demo", "demo123"}};
  // Each server entry accepts only the "demo" user.
  for (const char* s : kServers) doc["ras"]["servers"][s] = {{"users", users}, {"connect_ms", 1500}, {"client_ip", "10.8.0.5"}};
  // An empty user set makes this server refuse every login.
  doc["ras"]["servers"][kRefusing] = {{"users", json::object()}};
  return doc;
}

// One run of the program over the machine file: the main window's life cycle,
// the connection handlers and the network steps, every platform call killable.
struct ClientRun {
  // The initialiser list follows the member order below. kill, scheduler and machine are therefore
  // built before sim and the wrappers that keep references to them.
  ClientRun(const std::string& machinePath, long killAt)
      : machine(machinePath, SimMachine::Sync::Fast),
        sim(makeSimPlatform(machine, scheduler)),
        ip(*sim->platform().ipHelper, kill),
        registry(*sim->platform().registry, kill),
        ras(*sim->platform().ras, kill),
        ipv6Block(*sim->platform().ipv6Block, kill),
        platform(withKillables(sim->platform())),
        deployment(demoDeployment()),
        ctx(platform, scheduler, dialogs, tray, deployment, 7u),
        store(IniDocument::parse("[games]\n1=192.0.2.0|255.255.255.0\n2=198.18.0.0|255.254.0.0\n")),
        network(ctx, store, [this] { return connection ? connection->session().connectionHandle : RasHandle{0}; }),
        rasComponents(ras),
        controls(ctx.main) {
    // From here on, killAt decides the killing call; 0 leaves the run alive.
    kill.killAt = killAt;
    // Index 0 selects the global routes, and any other index selects the stored set named by the
    // item text (see onRouteTypeBoxChange).
    ctx.main.routeTypeBox.setItems({"全局加速", "games"});
    ctx.main.routeTypeBox.setItemIndex(0);
    std::string catalogue = "[香港]\n";
    // Each line's key is "L" followed by its server, and its value starts with the server encoded
    // for this deployment.
    for (const char* s : {kServers[0], kServers[1], kRefusing})
      catalogue += std::string("L") + s + "=" + encodeLineAddress(s, deployment) + ",98%,1,1|1,\n";
    ctx.session.lineCatalogue = IniDocument::parse(catalogue);
    ctx.main.areaBox.setItems({"香港"});
    ctx.main.areaBox.setItemIndex(0);
    // These names match the catalogue keys, and index 0 picks the first accepting server.
    ctx.main.lineBox.setItems({std::string("L") + kServers[0], std::string("L") + kServers[1],
                                 std::string("L") + kRefusing});
    ctx.main.lineBox.setItemIndex(0);
    ctx.main.pptpRadio.setChecked(true);
    ctx.main.redialSecondsEdit.setText("30");

    MainFormParts parts;
    // Fills the session as a successful login of the "demo" user without any request.
    parts.runLogin = [this] {
      ctx.session.loginOk = true;
      ctx.session.loginUser = "demo";
      ctx.session.loginPass = "demo123";
      ctx.session.directIp = kDirect;
      ctx.session.mainHost = "127.0.0.1:9";
    };
    // The option work is not part of these runs: no options stored, no
    // browser to clean, L2TP always there, no line change.
    const OptionsStore noOptions{[](const MainControls&) {}, [](const OptionFlags&) {}};
    // The hooks do nothing, and the controls are passed by pointer. Until this runs, connection
    // stays null and vpnConnected is false.
    parts.createDialer = [this, noOptions] {
      connection = std::make_unique<Connection>(ctx, lines, rasComponents, requests, network,
                                                ConnectionHooks{noOptions, [] {}, [] { return true; }, [] {}}, &controls);
    };
    parts.onRouteTypeBoxChange = [this] { onRouteTypeBoxChange(); };
    parts.vpnConnected = [this] { return connection && connection->vpnConnected(); };
    parts.hangUpEntry = [this] {
      if (connection) connection->hangUpEntry();
    };
    parts.options.loadOptions = [](MainControls&, OptionFlags&) {};
    parts.options.storeOptions = noOptions;
    parts.options.releaseHotkey = [] {};
    // Built last, once every part it calls has been set.
    mainForm = std::make_unique<MainForm>(ctx, parts, network, MainFormShell{{}, {}, [](int) {}, {}});
  }

  // Works on a copy: the simulated platform itself keeps its unwrapped services.
  Platform withKillables(Platform p) {
    p.ipHelper = &ip;
    p.registry = &registry;
    p.ras = &ras;
    p.ipv6Block = &ipv6Block;
    return p;
  }

  void onRouteTypeBoxChange() {
    if (ctx.main.routeTypeBox.itemIndex() == 0) network.selectGlobalRoutes();
    else network.selectRouteSet(ctx.main.routeTypeBox.text());
  }

  // Advancing the virtual clock by 1000 ms runs any work the form scheduled while starting.
  void start() {
    mainForm->onCreate();
    mainForm->onShow();
    scheduler.advance(1000);
  }
  // The form closes only when the close query agrees, as a user's close would.
  void exit() {
    if (mainForm->onCloseQuery()) mainForm->onClose();
  }

  // Declared first so it is built before the wrappers that hold it and destroyed after them.
  KillSwitch kill;
  VirtualScheduler scheduler;
  SimMachine machine;
  std::unique_ptr<SimPlatform> sim;
  KillableIpHelper ip;
  KillableRegistry registry;
  KillableRas ras;
  KillableIpv6Block ipv6Block;
  Platform platform;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  RouteStore store;
  NetworkConfiguration network;
  LineList lines;
  NoRequests requests;
  RasComponents rasComponents;
  ConnectionControls controls;
  // Null until createDialer runs.
  std::unique_ptr<Connection> connection;
  std::unique_ptr<MainForm> mainForm;
};

// Another program dials a connection of its own (entry "other") to `server`
// on the run's machine and waits until it is up; 0 when the dial did not start.
inline RasHandle dialAsOtherProgram(ClientRun& run, const char* server) {
  RasEntryProps other;
  other.deviceType = "vpn";
  other.deviceName = "WAN Miniport (PPTP)";
  other.localPhoneNumber = server;
  RasHandle handle = 0;
  if (!run.sim->ras().setEntryProperties("other", other).ok()) return 0;
  // This goes through run.sim->ras() rather than the killable run.ras, so it neither counts nor
  // dies with the run.
  if (!run.sim->ras().dial({"other", server, "demo", "demo123"}, handle, {}).ok()) return 0;
  // 3000 ms covers the 1500 ms connect time the servers are given.
  run.scheduler.advance(3000);
  return handle;
}

struct NetworkState {
  std::multiset<std::string> routes;
  std::map<std::string, std::string> nameServers;  // IPv6 ones under "6:" and the adapter
  std::string ipv6;  // the IPv6 routes and addresses, and a block when one is in force
  // The defaulted comparison checks all three fields; routes form a multiset, so duplicate routes
  // count.
  bool operator==(const NetworkState&) const = default;
};

inline NetworkState stateOf(const std::string& machinePath) {
  // A fresh machine and platform over the file, using unwrapped services, so reading it touches no
  // kill switch.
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
    // Adapters whose value reads as "<absent>" are left out, so a missing value and a removed one
    // compare alike.
    if (v != "<absent>") s.nameServers[a] = v;
  }
  adapters.clear();
  p.registry->listSubKeys(Hive::LocalMachine, kInterfaces6, adapters);
  for (const auto& a : adapters) {
    RegValue v;
    if (p.registry->readValue(Hive::LocalMachine, kInterfaces6 + a, "NameServer", v) == RegResult::Ok)
      s.nameServers["6:" + a] = v.str;
  }
  // A snapshot without a network part leaves the IPv6 text empty.
  const json net = machine.snapshot().value("network", json::object());
  // A fixed order, so equal machines give equal text.
  for (const char* part : {"routes6", "addresses6", "ipv6_block"})
    if (net.contains(part)) s.ipv6 += std::string(part) + "=" + net[part].dump() + "\n";
  return s;
}

// Builds the whole state just to look up one route key.
inline bool hasRoute(const std::string& machinePath, const std::string& k) { return stateOf(machinePath).routes.count(k) > 0; }

// Routes come out in the multiset's sorted order, one per line, followed by the name servers and
// the IPv6 text.
inline std::string describe(const NetworkState& s) {
  std::string out;
  for (const auto& r : s.routes) out += "  " + r + "\n";
  for (const auto& [a, v] : s.nameServers) out += "  " + a + " NameServer=\"" + v + "\"\n";
  return out + s.ipv6;
}

}  // namespace zq::nettest
