// The local network lock holding through the changes Windows makes to the
// network by itself: default routes that come back, a move to another
// network, an adapter down and up, the gateway it takes for the computer's;
// what unlock, exit and a start after a kill give back then.
#include <gtest/gtest.h>

#include "core/app_context.h"
#include "net_fixture.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/lock_hold.h"
#include "netconfig/network_configuration.h"
#include "netconfig/network_notices.h"
#include "platform/sim/sim_char_mapping.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_network_changes.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

// The server the lock keeps reachable; after lock() the tests expect a host route to it through
// the LAN gateway.
constexpr const char* kServer = "203.0.113.11";
// Given as the DHCP DNS server of the LAN machine; it also gets a host route through the gateway.
constexpr const char* kDns = "192.168.1.53";
constexpr RasHandle kVpn = 1001;  // on interface 101, client address 172.16.200.2

// The VPN connection up, as the dialer leaves it once connected.
void connectVpn(json& doc) {
  // Adds the connected RAS entry and its interface together. Callers also set LockRig::connection,
  // which is what NetworkConfiguration queries.
  doc["ras"]["connections"].push_back({{"handle", kVpn}, {"entry", "line"}, {"state", kRasConnected}, {"error", 0},
                                       {"client_ip", "172.16.200.2"}, {"server_ip", "172.16.200.1"}});
  sim::addVpnInterface(doc, kVpn, "172.16.200.2", kServer, "WAN Miniport (PPTP)", true);
}

// A failed read or text that will not parse yields an empty journal, so "no record" and "empty
// record" compare alike.
NetworkJournal storedJournal(Registry& registry) {
  RegValue v;
  if (registry.readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) != RegResult::Ok) return {};
  return NetworkJournal::parse(v.str).value_or(NetworkJournal{});
}

std::vector<std::string> recordedGateways(const NetworkJournal& j) {
  std::vector<std::string> out;
  for (const auto& r : j.deletedDefaultRoutes) out.push_back(networkToDotted(r.nextHop) + "@" + std::to_string(r.ifIndex));
  return out;
}

// The platform copy points ipHelper at the recording wrapper. Every route change and table read of
// the session then goes through it and can be counted or observed.
Platform withIpHelper(Platform p, IpHelper& ip) {
  p.ipHelper = &ip;
  return p;
}

// The network session of one run over the LAN machine (DNS server 192.168.1.53).
struct LockRig {
  // The constructor runs sizeRouteLists and then startupDns before any test step. The session's
  // connection callback reads connection, which is 0 until connect() sets it.
  explicit LockRig(json doc = lanMachine("", kDns))
      : rig(doc.dump()), ip(*rig.p.ipHelper), platform(withIpHelper(rig.p, ip)),
        ctx(platform, rig.scheduler, dialogs, tray, deployment, 1), net(ctx, store, [this] { return connection; }) {
    net.sizeRouteLists();
    net.startupDns();
  }
  // The callable supplies kServer; after this call the tests expect a host route to it through the
  // current gateway.
  void lock() { net.applyLocalLock(true, [] { return std::string(kServer); }); }
  // The machine gets the connected VPN first, then the session sees kVpn as its connection, the
  // same order the dialer leaves things in.
  void connect() {
    change(connectVpn);
    connection = kVpn;
  }
  void change(const std::function<void(json&)>& what) { rig.machine->update(what); }
  // A multiset, so a route present twice counts twice.
  std::multiset<std::string> table() { return routeKeys(ip); }
  bool has(const std::string& k) { return table().count(k) > 0; }

  testing::SimRig rig;
  RecordingIpHelper ip;
  Platform platform;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  RouteStore store;
  RasHandle connection = 0;
  NetworkConfiguration net;
};

const std::string kLanDefault = key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11);
const std::string kVpnDefault = key("0.0.0.0", "0.0.0.0", "172.16.200.2", 101);
const std::string kOtherDefault = key("0.0.0.0", "0.0.0.0", "10.0.0.1", 11);
// Always a /32 route on interface 11, the LAN's interface.
std::string hostRoute(const std::string& dest, const std::string& gateway) {
  return key(dest, "255.255.255.255", gateway, 11);
}

TEST(LockHold, ADefaultRouteThatCameBackIsDeletedAgainRecordedFirstAndTheVpnsKept) {
  // Each pass uses a fresh rig; the connected pass also checks that the VPN's default route
  // survives the repair.
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "disconnected");
    LockRig r;
    r.lock();
    if (connected) r.connect();
    r.change(change::lanDefaultRouteBack);
    ASSERT_TRUE(r.has(kLanDefault));

    // Each default route deleted is in the stored record before it goes.
    std::vector<std::string> recordedAtDelete;
    // Called before each delete. Reading the stored record at that moment checks that the gateway
    // was recorded before the route went, so a kill in between still leaves it owed.
    r.ip.beforeDelete = [&](const IpForwardRow& row) {
      for (const auto& g : recordedGateways(storedJournal(*r.rig.p.registry)))
        if (g == networkToDotted(row.nextHop) + "@" + std::to_string(row.ifIndex)) recordedAtDelete.push_back(g);
    };
    LogCapture log;
    const LockRepair repair = r.net.holdLock();
    EXPECT_EQ(repair.defaultRoutesDeleted, 1);
    EXPECT_FALSE(repair.gatewayMoved);
    EXPECT_EQ(repair.gateway, "192.168.1.1");
    EXPECT_FALSE(r.has(kLanDefault));
    EXPECT_EQ(r.has(kVpnDefault), connected) << "the VPN connection's default route stays";
    EXPECT_EQ(recordedAtDelete, std::vector<std::string>{"192.168.1.1@11"});
    EXPECT_EQ(recordedGateways(storedJournal(*r.rig.p.registry)), std::vector<std::string>{"192.168.1.1@11"});
    EXPECT_TRUE(log.has("lock: default route 0.0.0.0/0.0.0.0 via 192.168.1.1 on interface 11 came back; deleted again"))
        << log.all();
    EXPECT_TRUE(r.has(hostRoute(kServer, "192.168.1.1"))) << "the host routes stay where they are";

    // Nothing came back since: nothing to do.
    r.ip.deleted.clear();
    EXPECT_FALSE(r.net.holdLock().anything());
    EXPECT_TRUE(r.ip.deleted.empty());

    // The exit gives the LAN's default route back once, and leaves no record.
    r.net.cleanUpRoutes();
    r.net.restoreLocalDns(true);
    EXPECT_TRUE(r.has(kLanDefault));
    EXPECT_TRUE(storedJournal(*r.rig.p.registry).deletedDefaultRoutes.empty());
    EXPECT_TRUE(r.dialogs.log.empty());
  }
}

TEST(LockHold, ADialUpConnectionsDefaultRouteIsRecordedOnlyWhenItIsTheOnlyWayOut) {
  // Another program's dial-up connection comes up while locked and
  // disconnected: its default route is deleted too; the record gives back the
  // LAN's (deleted by the lock), not the connection's, which ends with it.
  LockRig r(machineWithDialUp());
  r.lock();
  ASSERT_FALSE(r.has(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));
  // A default route on the dial-up interface 101 appears while locked and disconnected.
  r.change([](json& doc) { doc["network"]["routes"].push_back(route("0.0.0.0", "0.0.0.0", "172.16.9.21", 101, 3, 1)); });
  const LockRepair repair = r.net.holdLock();
  EXPECT_EQ(repair.defaultRoutesDeleted, 1);
  EXPECT_FALSE(r.has(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));
  EXPECT_FALSE(repair.gatewayMoved) << "still on the LAN: the host routes stay on its gateway";
  EXPECT_TRUE(r.has(hostRoute(kServer, "192.168.1.1")));
  // The record still holds only the LAN's gateway, not the dial-up route just deleted.
  EXPECT_EQ(recordedGateways(storedJournal(*r.rig.p.registry)), std::vector<std::string>{"192.168.1.1@11"});

  // The dial-up link alone comes back (a PPPoE link that is the only network): recorded.
  LockRig pppoe(machineWithDialUp());
  pppoe.change([](json& doc) { doc["network"]["routes"].erase(1); });
  pppoe.lock();
  pppoe.change([](json& doc) { doc["network"]["routes"].push_back(route("0.0.0.0", "0.0.0.0", "172.16.9.21", 101, 3, 1)); });
  EXPECT_EQ(pppoe.net.holdLock().defaultRoutesDeleted, 1);
  EXPECT_EQ(recordedGateways(storedJournal(*pppoe.rig.p.registry)), std::vector<std::string>{"172.16.9.21@101"});
}

TEST(LockHold, AMoveToAnotherNetworkTakesTheHostRoutesToItsGatewayAndTheNextDialReachesTheServer) {
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "disconnected");
    LockRig r;
    r.lock();
    if (connected) r.connect();
    ASSERT_TRUE(r.has(hostRoute(kServer, "192.168.1.1")));
    ASSERT_TRUE(r.has(hostRoute(kDns, "192.168.1.1")));
    r.change([](json& doc) { change::moveToOtherNetwork(doc); });

    const LockRepair repair = r.net.holdLock();
    EXPECT_TRUE(repair.gatewayMoved);
    EXPECT_EQ(repair.gateway, "10.0.0.1");
    EXPECT_EQ(repair.defaultRoutesDeleted, 1);
    EXPECT_FALSE(r.has(kOtherDefault));
    EXPECT_EQ(r.has(kVpnDefault), connected);
    EXPECT_TRUE(r.has(hostRoute(kServer, "10.0.0.1")));
    EXPECT_TRUE(r.has(hostRoute(kDns, "10.0.0.1")));
    EXPECT_FALSE(r.has(hostRoute(kServer, "192.168.1.1"))) << "the old host routes are gone";
    EXPECT_FALSE(r.has(hostRoute(kDns, "192.168.1.1")));

    // Settled on the new network: the next look changes nothing.
    const auto settled = r.table();
    EXPECT_FALSE(r.net.holdLock().anything());
    EXPECT_EQ(r.table(), settled);

    // The connection ends and the next dial locks again: its server through the new gateway.
    r.change([](json& doc) { sim::removeVpnInterface(doc, kVpn); });
    r.connection = 0;
    r.net.releaseNetworkChanges();
    r.lock();
    EXPECT_TRUE(r.has(hostRoute(kServer, "10.0.0.1")));
    EXPECT_FALSE(r.has(hostRoute(kServer, "192.168.1.1")));
  }
}

TEST(LockHold, ADialAfterAnUnseenMoveTakesItsServerThroughTheNewGateway) {
  // Held since an earlier dial whose connection has ended; the move happens
  // with no look at the network before the next dial.
  LockRig r;
  r.lock();
  // Released with no hold after it, so the move below goes unseen until the next lock().
  r.net.releaseNetworkChanges();
  r.change([](json& doc) { change::moveToOtherNetwork(doc); });
  r.lock();
  EXPECT_TRUE(r.has(hostRoute(kServer, "10.0.0.1"))) << "the dial reaches its server";
  EXPECT_FALSE(r.has(hostRoute(kServer, "192.168.1.1")));
  EXPECT_FALSE(r.has(kOtherDefault)) << "the new network's default route went too";
}

TEST(LockHold, AConnectionWhoseAddressIsNotInTheTableYetKeepsItsDefaultRoute) {
  // The dialer reports the connection up; its address row comes a moment later.
  LockRig r;
  r.lock();
  r.connect();
  // Drops every address row tagged ras_handle, so the VPN interface has no address yet while its
  // default route is present. The test expects that route kept.
  r.change([](json& doc) {
    json kept = json::array();
    for (auto& a : doc["network"]["addresses"])
      if (!a.contains("ras_handle")) kept.push_back(a);
    doc["network"]["addresses"] = kept;
    change::lanDefaultRouteBack(doc);
  });
  ASSERT_TRUE(r.has(kVpnDefault));
  EXPECT_EQ(r.net.holdLock().defaultRoutesDeleted, 1);
  EXPECT_FALSE(r.has(kLanDefault));
  EXPECT_TRUE(r.has(kVpnDefault)) << "the VPN's own default route stays";
}

TEST(LockHold, HostRoutesThatWentWithTheirAdapterComeBackWithIt) {
  LockRig r;
  r.lock();
  // With the LAN interface down there is no gateway: the repair does nothing and reports gateway
  // "".
  r.change([](json& doc) { change::interfaceDown(doc, 11); });
  LockRepair repair = r.net.holdLock();
  EXPECT_FALSE(repair.anything()) << "no network: nothing to hold, nothing to move";
  EXPECT_EQ(repair.gateway, "");

  r.change([](json& doc) { change::interfaceUp(doc, lanMachine("", kDns), 11); });
  ASSERT_TRUE(r.has(kLanDefault));
  // The host routes went with the adapter and are not back when it comes up.
  ASSERT_FALSE(r.has(hostRoute(kServer, "192.168.1.1")));
  // The same gateway comes back, so the host routes are made again without counting a move.
  repair = r.net.holdLock();
  EXPECT_EQ(repair.defaultRoutesDeleted, 1);
  EXPECT_FALSE(repair.gatewayMoved) << "the same network";
  EXPECT_FALSE(r.has(kLanDefault));
  EXPECT_TRUE(r.has(hostRoute(kServer, "192.168.1.1")));
  EXPECT_TRUE(r.has(hostRoute(kDns, "192.168.1.1")));
}

TEST(LockHold, UnlockAndExitAfterAMoveGiveBackTheDefaultRouteOfTheNetworkTheComputerIsOn) {
  struct Case {
    const char* what;
    bool heldAfterTheMove;  // the lock looked at the network after the move
    bool atExit;            // else at unlock (a dial without the lock)
  } cases[] = {
      {"held, unlock", true, false},
      {"held, exit", true, true},
      {"not looked at since the move, unlock", false, false},
      {"not looked at since the move, exit", false, true},
  };
  // Each case has its own rig; only the exit cases check the record and the dialog.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockRig r;
    r.lock();
    // Moved to a network whose default route is not back (yet).
    r.change([](json& doc) { change::moveToOtherNetwork(doc, false); });
    if (c.heldAfterTheMove) EXPECT_TRUE(r.net.holdLock().gatewayMoved);
    if (c.atExit) {
      r.net.cleanUpRoutes();
      r.net.restoreLocalDns(true);
    } else {
      // Unlocking passes an empty callable, as there is no server to keep reachable.
      r.net.applyLocalLock(false, {});
    }
    EXPECT_TRUE(r.has(kOtherDefault));
    EXPECT_FALSE(r.has(kLanDefault)) << "a dead gateway";
    EXPECT_FALSE(r.net.lockInForce());
    if (!c.atExit) continue;
    EXPECT_TRUE(storedJournal(*r.rig.p.registry).empty()) << "the old network's default route is not kept for the next start";
    // Told once, when the exit gave back another gateway than the lock had taken.
    const std::vector<std::string> told =
        c.heldAfterTheMove ? std::vector<std::string>{}
                           : std::vector<std::string>{"information:计算机已不在网关 192.168.1.1 的网络：已恢复当前网络经 "
                                                      "10.0.0.1 的默认路由。"};
    EXPECT_EQ(r.dialogs.log, told);
  }
}

TEST(LockHold, AnExitAfterAMoveToAnotherAdapterGivesTheDefaultRouteBackOnThatAdapter) {
  // The cable's interface goes down and Wi-Fi is joined on interface 12; the
  // lock has not looked since, and the Wi-Fi's default route is not back yet.
  LockRig r;
  r.lock();
  r.change([](json& doc) {
    sim::adapterDown(doc, 11, {});
    sim::NetworkSpec wifi;
    wifi.ifIndex = 12;
    wifi.address = "10.1.0.7";
    wifi.mask = "255.255.255.0";
    wifi.gateway = "10.1.0.1";
    sim::addNetwork(doc, wifi);
    // Keeps only non-default routes, so no network has a default route when the exit runs.
    json kept = json::array();
    for (auto& route : doc["network"]["routes"])
      if (route["dest"] != "0.0.0.0") kept.push_back(route);
    doc["network"]["routes"] = kept;
  });
  r.net.cleanUpRoutes();
  r.net.restoreLocalDns(true);
  EXPECT_TRUE(r.has(key("0.0.0.0", "0.0.0.0", "10.1.0.1", 12))) << "on the adapter the computer is on now";
  EXPECT_FALSE(r.has(key("0.0.0.0", "0.0.0.0", "10.1.0.1", 11)));
  EXPECT_FALSE(r.has(kLanDefault));
}

TEST(LockHold, ARestoreAfterAKillGivesBackOnlyAReachableDefaultRoute) {
  struct Case {
    const char* what;
    bool heldAfterTheMove;  // the record has the new network's default route too
    std::vector<std::string> back;
    std::string instead;
    std::string notice;  // English
  } cases[] = {
      {"records of two networks", true, {"10.0.0.1"}, "",
       "The program did not exit cleanly last time.\r\n"
       "Removed 2 routes it had added.\r\n"
       "Put back the default route through 10.0.0.1.\r\n"
       "Not put back: the default route through 192.168.1.1, of a network the computer is no longer on.\r\n"
       "The network is restored."},
      {"only the old network's record", false, {}, "10.0.0.1",
       "The program did not exit cleanly last time.\r\n"
       "Removed 2 routes it had added.\r\n"
       "Not put back: the default route through 192.168.1.1, of a network the computer is no longer on.\r\n"
       "Put back instead: the default route of the current network, through 10.0.0.1.\r\n"
       "The network is restored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockRig r;
    r.lock();
    r.change([](json& doc) { change::moveToOtherNetwork(doc, false); });
    if (c.heldAfterTheMove) {
      // The new network's default route comes back: deleted and recorded too.
      r.change([](json& doc) { doc["network"]["routes"].push_back(route("0.0.0.0", "0.0.0.0", "10.0.0.1", 11, 4, 25)); });
      ASSERT_TRUE(r.net.holdLock().gatewayMoved);
      ASSERT_EQ(recordedGateways(storedJournal(*r.rig.p.registry)),
                (std::vector<std::string>{"192.168.1.1@11", "10.0.0.1@11"}));
    }
    // killed here
    const UndoReport report = restoreAfterUncleanExit(r.ip, *r.rig.p.registry, *r.rig.p.ras);
    EXPECT_EQ(report.defaultRoutesBack, c.back);
    EXPECT_EQ(report.defaultRoutesStale, std::vector<std::string>{"192.168.1.1"});
    EXPECT_EQ(report.defaultRouteInstead, c.instead);
    EXPECT_FALSE(report.anyFailed());
    EXPECT_TRUE(r.has(kOtherDefault));
    EXPECT_FALSE(r.has(kLanDefault));
    EXPECT_TRUE(storedJournal(*r.rig.p.registry).empty());

    // The default-constructed Session gives the other language, checked by the two searches below.
    Session english, simplified;
    english.languageIndex = 2;
    SimCharMapping mapping;
    EXPECT_EQ(restoreNotice(report, Texts(english, mapping)), c.notice);
    const std::string chinese = restoreNotice(report, Texts(simplified, mapping));
    EXPECT_NE(chinese.find("未恢复经 192.168.1.1 的默认路由：计算机已不在该网络。"), std::string::npos) << chinese;
    // The second searched sentence must appear exactly when defaultRouteInstead is set.
    EXPECT_EQ(chinese.find("已改为恢复当前网络经 10.0.0.1 的默认路由。") != std::string::npos, !c.instead.empty()) << chinese;
  }
}

// Sets the four identity fields and metric1, the ones the planning cases vary. Each text is
// dereferenced after dottedToNetwork, so it must be a valid dotted address.
IpForwardRow forwardRow(const std::string& dest, const std::string& mask, const std::string& hop, std::uint32_t ifIndex,
                        std::uint32_t metric) {
  IpForwardRow r;
  r.dest = *dottedToNetwork(dest);
  r.mask = *dottedToNetwork(mask);
  r.nextHop = *dottedToNetwork(hop);
  r.ifIndex = ifIndex;
  r.metric1 = metric;
  return r;
}

IpAddrRow addressRow(const std::string& addr, std::uint32_t ifIndex) {
  IpAddrRow a;
  a.addr = *dottedToNetwork(addr);
  a.ifIndex = ifIndex;
  a.mask = *dottedToNetwork("255.255.255.0");
  return a;
}

// Which gateway the lock takes as the computer's now, and whether that is a
// move (the host routes then hop to it), over one look at the tables.
TEST(LockHold, TheGatewayNowAndWhetherItIsAMove) {
  const IpForwardRow lockDefault = forwardRow("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 50);
  const IpForwardRow serverRoute = forwardRow(kServer, "255.255.255.255", "192.168.1.1", 11, 25);
  struct Case {
    const char* what;
    std::vector<IpForwardRow> cameBack;
    std::vector<IpAddrRow> addresses;
    std::uint32_t lockIfIndex;
    std::string gateway;  // "address@interface"
    bool moved;
  } cases[] = {
      {"two LANs back, the lock's own at the higher metric",
       {lockDefault, forwardRow("0.0.0.0", "0.0.0.0", "10.0.0.1", 12, 25)},
       {addressRow("192.168.1.100", 11), addressRow("10.0.0.5", 12)}, 11, "192.168.1.1@11", false},
      {"a stale route through a gateway no longer reachable, beside the new network's",
       {forwardRow("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 10), forwardRow("0.0.0.0", "0.0.0.0", "10.0.0.1", 11, 25)},
       {addressRow("10.0.0.5", 11)}, 11, "10.0.0.1@11", true},
      {"the lock's interface unknown, the same gateway back",
       {lockDefault}, {addressRow("192.168.1.100", 11)}, kNoNeighbourIfIndex, "192.168.1.1@11", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockHoldView view;
    view.table = c.cameBack;
    view.table.push_back(serverRoute);
    view.addresses = c.addresses;
    AdapterInfo lan;
    lan.ifIndex = 11;
    lan.gateways = {"192.168.1.1"};
    view.adapters = {lan};
    view.lockGateway = "192.168.1.1";
    view.lockIfIndex = c.lockIfIndex;
    view.hostRoutes = {kServer};
    const LockHoldPlan plan = planLockHold(view);
    EXPECT_EQ(plan.gateway + "@" + std::to_string(plan.gatewayInterface), c.gateway);
    EXPECT_EQ(plan.moved, c.moved);
    EXPECT_EQ(plan.addHostRoutes, c.moved) << "the host routes follow a move only";
    EXPECT_EQ(plan.oldHostRoutes.size(), c.moved ? 1u : 0u);
    EXPECT_EQ(plan.defaultRoutes.size(), c.cameBack.size()) << "every default route that came back goes again";
  }
}

TEST(LockHold, WithTheLockOffNothingIsTouched) {
  struct Case {
    const char* what;
    bool lockedThenReleased;
  } cases[] = {{"never locked", false}, {"locked, then released before a dial", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LockRig r;
    if (c.lockedThenReleased) {
      r.lock();
      r.net.applyLocalLock(false, {});
    }
    r.change([](json& doc) { change::moveToOtherNetwork(doc); });
    const auto table = r.table();
    const NetworkJournal record = storedJournal(*r.rig.p.registry);
    // Counters taken after the setup changes, so the checks below see only what holdLock does.
    const int reads = r.ip.forwardTableReads;
    const std::size_t created = r.ip.created.size(), deleted = r.ip.deleted.size();

    EXPECT_FALSE(r.net.lockInForce());
    EXPECT_FALSE(r.net.holdLock().anything());
    EXPECT_EQ(r.ip.forwardTableReads, reads) << "not even a look";
    EXPECT_EQ(r.ip.created.size(), created);
    EXPECT_EQ(r.ip.deleted.size(), deleted);
    EXPECT_EQ(r.table(), table);
    EXPECT_EQ(storedJournal(*r.rig.p.registry), record);
  }
}

TEST(LockHold, TheStatusLineSaysWhatTheLockDid) {
  SimCharMapping mapping;
  Session english, simplified, traditional;
  english.languageIndex = 2;
  traditional.languageIndex = 3;
  const Texts en(english, mapping), zh(simplified, mapping), tw(traditional, mapping);
  // The last case has a gateway but no deletion and no move, so both status lines are empty.
  struct Case {
    LockRepair repair;
    const char* english;
    const char* chinese;
  } cases[] = {
      {{.defaultRoutesDeleted = 1, .gateway = "192.168.1.1"},
       "Windows restored the local network's default route; blocked again",
       "Windows恢复了本地网络的默认路由，已再次禁止"},
      {{.defaultRoutesDeleted = 1, .gatewayMoved = true, .gateway = "10.0.0.1"},
       "Moved to another network (gateway 10.0.0.1); the local network is still blocked",
       "已切换到另一网络（网关 10.0.0.1），本地网络仍被禁止"},
      {{.gateway = "192.168.1.1"}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lockHeldText(c.repair, en), c.english);
    EXPECT_EQ(lockHeldText(c.repair, zh), c.chinese);
    // The traditional text is expected to be the simplified text converted through the same
    // mapping.
    EXPECT_EQ(lockHeldText(c.repair, tw), toTraditionalText(mapping, c.chinese));
  }
}

}  // namespace
}  // namespace zq::nettest
