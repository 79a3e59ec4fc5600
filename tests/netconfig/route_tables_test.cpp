#include <gtest/gtest.h>

#include <fstream>

#include "net_fixture.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/network_restore.h"
#include "netconfig/route_tables.h"
#include "platform/posix/iconv_code_page.h"
#include "support/demo_files.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

// Route lists over a LAN machine, the VPN client address and language settable.
struct RouteRig {
  explicit RouteRig(json doc = lanMachine(), std::string storeText = "")
      : rig(doc.dump()), ip(*rig.p.ipHelper), changes(ip, *rig.p.registry), store(IniDocument::parse(storeText)),
        routes(ip, changes, store,
               RouteTableInputs{[this] { return client; }, [this] { return directIp; }, [this] { return globalItem; }}) {
    routes.sizeRouteLists();
  }
  std::multiset<std::string> table() { return routeKeys(ip); }

  testing::SimRig rig;
  RecordingIpHelper ip;
  NetworkChanges changes;
  RouteStore store;
  std::string client = "10.8.0.5";
  std::string directIp = "198.51.100.7";
  std::string globalItem = "全局加速";  // the route type box's global item in the interface language
  RouteTables routes;
};

TEST(AdapterQueries, AnswersAndTheirEmptyResults) {
  json twoAdapters = lanMachine();
  json second = twoAdapters["network"]["adapters"][0];
  second["name"] = "{second}";
  twoAdapters["network"]["adapters"].push_back(second);
  // An adapter listed first whose first address only starts like the client's.
  json vpnFirst = lanMachine();
  vpnFirst["network"]["adapters"].insert(vpnFirst["network"]["adapters"].begin(),
                                         json{{"name", "{wide}"}, {"if_index", 11},
                                              {"addresses", json::array({{{"address", "10.0.0.10"}, {"mask", "255.0.0.0"}}})}});
  vpnFirst["network"]["adapters"].push_back(json{{"name", "{vpn}"}, {"if_index", 11},
                                                 {"addresses", json::array({{{"address", "10.0.0.1"}, {"mask", "255.255.255.255"}}})}});
  json noDefault = lanMachine();
  noDefault["network"]["routes"].erase(0);
  json noNeighbour = lanMachine();
  noNeighbour["network"]["arp"] = json::array();
  json missing = lanMachine();
  missing["network"]["iphlpapi_available"] = false;

  testing::SimRig lan(lanMachine().dump()), two(twoAdapters.dump()), vpn(vpnFirst.dump()), bare(noDefault.dump()),
      cold(noNeighbour.dump()), none(missing.dump());
  EXPECT_EQ(getDefaultGateway(*lan.p.ipHelper), "192.168.1.1");
  EXPECT_EQ(getDefaultGateway(*bare.p.ipHelper), "127.0.0.1") << "the lowest destination's next hop";
  EXPECT_EQ(getDefaultGateway(*none.p.ipHelper), "");
  EXPECT_EQ(getIfIndexByArp(*lan.p.ipHelper, "192.168.1.1"), 11u);
  EXPECT_EQ(getIfIndexByArp(*cold.p.ipHelper, "192.168.1.1"), kNoNeighbourIfIndex);
  EXPECT_EQ(getIfIndexByArp(*none.p.ipHelper, "192.168.1.1"), kNoNeighbourIfIndex);
  EXPECT_EQ(getIfIndexByAddr(*lan.p.ipHelper, "192.168.1.100"), 11u);
  EXPECT_EQ(getIfIndexByAddr(*lan.p.ipHelper, "10.8.0.5"), kNoAddressIfIndex);
  EXPECT_EQ(getLocalAdapter(*two.p.ipHelper, "192.168.1.1"), kLanAdapter) << "the first in system order";
  EXPECT_EQ(getLocalAdapter(*lan.p.ipHelper, "10.0.0.1"), "");
  EXPECT_EQ(getVpnAdapter(*vpn.p.ipHelper, "10.0.0.1"), "{vpn}");
  EXPECT_EQ(getVpnAdapter(*vpn.p.ipHelper, ""), "");

  // A dial-up connection's default route sorting first is not the local default gateway.
  json onlyDialUp = machineWithDialUp();
  onlyDialUp["network"]["routes"].erase(1);
  testing::SimRig dialUp(machineWithDialUp().dump()), dialUpOnly(onlyDialUp.dump());
  EXPECT_EQ(getDefaultGateway(*dialUp.p.ipHelper), "192.168.1.1") << "the LAN's default route before a dial-up one";
  EXPECT_FALSE(findDefaultGateway(*dialUp.p.ipHelper).throughDialUp);
  EXPECT_EQ(getDefaultGateway(*dialUpOnly.p.ipHelper), "172.16.9.21") << "the only default route";
  EXPECT_TRUE(findDefaultGateway(*dialUpOnly.p.ipHelper).throughDialUp);
}

TEST(RouteLists, AddTakesTheTemplateRowAndEachListsInterfaceAndType) {
  json doc = lanMachine();
  doc["network"]["routes"][0]["policy"] = 7;
  doc["network"]["routes"][0]["age"] = 99;
  doc["network"]["routes"][0]["proto"] = 2;
  // The next template once the default route is gone: type and protocol not 3 either.
  doc["network"]["routes"][1]["type"] = 4;
  doc["network"]["routes"][1]["proto"] = 2;
  doc["network"]["addresses"].push_back({{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}});
  RouteRig r(doc, "[games]\n1=203.0.113.0|255.255.255.0\n2=bad.address|255.255.255.0\n3=198.51.100.0|255.255.255.0\n");

  r.routes.loadRouteTypeRoutes("games");
  r.routes.addRouteTypeRoutes();
  ASSERT_EQ(r.ip.created.size(), 2u) << "a slot that is not a dotted quad is skipped";
  const IpForwardRow& vpnRoute = r.ip.created[0];
  EXPECT_EQ(networkToDotted(vpnRoute.dest), "203.0.113.0");
  EXPECT_EQ(networkToDotted(vpnRoute.nextHop), "10.8.0.5");
  EXPECT_EQ(vpnRoute.ifIndex, 40u) << "the interface owning the client address";
  EXPECT_EQ(vpnRoute.type, 3u);
  EXPECT_EQ(vpnRoute.proto, 3u) << "protocol 3, never the template's: the system takes no other";
  EXPECT_EQ(vpnRoute.policy, 7u);
  EXPECT_EQ(vpnRoute.age, 99u);
  EXPECT_EQ(vpnRoute.metric1, 25u);

  r.routes.loadDirectRoute();
  r.routes.addDirectRoute();
  const IpForwardRow& direct = r.ip.created.back();
  EXPECT_EQ(networkToDotted(direct.dest), "198.51.100.7");
  EXPECT_EQ(networkToDotted(direct.mask), "255.255.255.255") << "a host route, nothing more goes outside the tunnel";
  EXPECT_EQ(networkToDotted(direct.nextHop), "192.168.1.1");
  EXPECT_EQ(direct.ifIndex, 11u);
  EXPECT_EQ(direct.type, 4u) << "type from the template";
  EXPECT_EQ(direct.proto, 3u);
  EXPECT_TRUE(r.table().count(key("198.51.100.7", "255.255.255.255", "192.168.1.1", 11)));

  r.routes.loadServerHostRoute("203.0.113.11");
  r.routes.addServerHostRoute();
  EXPECT_EQ(r.ip.created.back().type, 3u);
  EXPECT_EQ(r.ip.created.back().proto, 3u);
  EXPECT_EQ(r.ip.created.back().ifIndex, 11u);
  EXPECT_TRUE(r.table().count(key("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)));

  r.routes.loadDefaultRoutes();
  r.routes.loadDnsHostRoutes("192.168.1.53");
  r.routes.addDnsHostRoutes();
  EXPECT_EQ(networkToDotted(r.ip.created.back().mask), "255.255.255.255");
  EXPECT_EQ(r.ip.created.back().type, 3u);
  EXPECT_EQ(r.ip.created.back().proto, 3u);

  // The default route put back: type and protocol 3, never the template's (a
  // row the system may refuse to copy would leave the user offline).
  r.routes.deleteDefaultRoutes();
  r.routes.loadRestoredDefaultRoute();
  r.routes.addRestoredDefaultRoute();
  const IpForwardRow& back = r.ip.created.back();
  EXPECT_EQ(networkToDotted(back.dest), "0.0.0.0");
  EXPECT_EQ(networkToDotted(back.mask), "0.0.0.0");
  EXPECT_EQ(networkToDotted(back.nextHop), "192.168.1.1");
  EXPECT_EQ(back.ifIndex, 11u);
  EXPECT_EQ(back.type, 3u);
  EXPECT_EQ(back.proto, 3u);
}

TEST(RouteLists, EdgeCasesOfFillingAndWriting) {
  {  // slot 0 unused: nothing is written, whatever the later slots hold
    RouteRig r;
    r.routes.serverHostRoute[1] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
    r.routes.addServerHostRoute();
    EXPECT_TRUE(r.ip.created.empty());
  }
  {  // the gateway has no neighbour entry: index 65540, the system refuses, nothing reported
    json doc = lanMachine();
    doc["network"]["arp"] = json::array();
    RouteRig r(doc);
    auto before = r.table();
    r.routes.loadDefaultRoutes();
    EXPECT_EQ(r.routes.defaultGatewayInterface, kNoNeighbourIfIndex);
    r.routes.loadServerHostRoute("203.0.113.11");
    r.routes.addServerHostRoute();
    EXPECT_EQ(r.ip.created.size(), 1u);
    EXPECT_EQ(r.table(), before);
    EXPECT_TRUE(r.changes.journal().empty()) << "a refused route leaves nothing to undo";
  }
  {  // the global item's name in the interface language: the store is not asked
    RouteRig r(lanMachine(), "[global]\n1=203.0.113.0|255.255.255.0\n");
    r.globalItem = "global";  // English
    r.routes.loadRouteTypeRoutes("global");
    EXPECT_TRUE(r.routes.routeTypeRoutes[0].destination.empty());
    r.globalItem = "全局加速";
    r.routes.loadRouteTypeRoutes("global");
    EXPECT_EQ(r.routes.routeTypeRoutes[0].destination, "203.0.113.0");
  }
  {  // more keys than slots: the first 20000 are used; holes stay holes
    std::string text = "[big]\n1=|255.0.0.0\n";
    for (int i = 2; i <= 20001; ++i)
      text += std::to_string(i) + "=10." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ".0|255.255.255.0\n";
    RouteRig r(lanMachine(), text);
    r.routes.loadRouteTypeRoutes("big");
    EXPECT_EQ(r.routes.routeTypeRoutes.size(), kRouteListSlots);
    EXPECT_TRUE(r.routes.routeTypeRoutes[0].destination.empty()) << "a value without destination leaves a hole";
    EXPECT_EQ(r.routes.routeTypeRoutes[19999].destination, "10.78.32.0");
  }
  {  // a repeated key reads the value of its first occurrence (in any case), as a lookup by name does
    RouteRig r(lanMachine(), "[games]\na=203.0.113.0|255.255.255.0\nb=198.51.100.0|255.255.255.0\n"
                             "A=192.0.2.0|255.255.255.0\n[GAMES]\nc=10.0.0.0|255.0.0.0\n");
    r.routes.loadRouteTypeRoutes("games");
    EXPECT_EQ(r.routes.routeTypeRoutes[0].destination, "203.0.113.0");
    EXPECT_EQ(r.routes.routeTypeRoutes[1].destination, "198.51.100.0");
    EXPECT_EQ(r.routes.routeTypeRoutes[2].destination, "203.0.113.0");
    EXPECT_EQ(r.routes.routeTypeRoutes[3].destination, "") << "only the first section of the name";
  }
  {  // DNS lists: split at commas, an empty list keeps the last pair, blanks are no separator
    RouteRig r;
    r.routes.loadDefaultRoutes();
    r.routes.loadDnsHostRoutes("");
    EXPECT_EQ(r.routes.dnsHostRoutes[0].destination, "");
    r.routes.loadDnsHostRoutes("192.168.1.1,8.8.8.8,1.1.1.1");
    r.routes.loadDnsHostRoutes("");
    EXPECT_EQ(r.routes.dnsHostRoutes[0].destination, "192.168.1.1");
    EXPECT_EQ(r.routes.dnsHostRoutes[1].destination, "8.8.8.8");
    r.routes.loadDnsHostRoutes("192.168.1.1 8.8.8.8");
    r.routes.addDnsHostRoutes();
    EXPECT_TRUE(r.ip.created.empty()) << "the whole text is one item and no address";
  }
}

TEST(RouteLists, DelMatchesTheDestinationAloneAndZeroesOddTypeAndProtocol) {
  json doc = lanMachine();
  // A VPN default route, a same-destination route with another mask, odd type/protocol.
  doc["network"]["addresses"].push_back({{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}});
  doc["network"]["routes"].push_back(route("0.0.0.0", "0.0.0.0", "10.8.0.5", 40));
  json odd = route("203.0.113.11", "255.255.255.0", "192.168.1.1", 11);
  odd["type"] = 7;
  odd["proto"] = 19;
  doc["network"]["routes"].push_back(odd);
  RouteRig r(doc);

  r.routes.loadDefaultRoutes();
  r.routes.deleteDefaultRoutes();
  for (const auto& k : r.table()) EXPECT_NE(k.rfind("0.0.0.0/", 0), 0u) << "every default route goes: " << k;
  EXPECT_EQ(r.changes.journal().deletedDefaultRoutes.size(), 2u);

  r.routes.serverHostRoute[0] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
  r.routes.serverHostRoute[5] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
  r.ip.deleted.clear();
  r.routes.deleteServerHostRoute();
  ASSERT_EQ(r.ip.deleted.size(), 2u) << "two slots ask for the same deletion twice";
  EXPECT_EQ(networkToDotted(r.ip.deleted[0].mask), "255.255.255.0");
  EXPECT_EQ(r.ip.deleted[0].type, 0u);
  EXPECT_EQ(r.ip.deleted[0].proto, 0u);
  EXPECT_FALSE(r.table().count(key("203.0.113.11", "255.255.255.0", "192.168.1.1", 11)));
}

TEST(RouteLists, UnreadableTableChangesNothing) {
  json doc = lanMachine();
  doc["network"]["iphlpapi_available"] = false;
  RouteRig r(doc);
  r.routes.loadServerHostRoute("203.0.113.11");
  r.routes.addServerHostRoute();
  r.routes.loadDefaultRoutes();
  r.routes.deleteDefaultRoutes();
  EXPECT_TRUE(r.ip.created.empty());
  EXPECT_TRUE(r.ip.deleted.empty());
}

TEST(RouteStoreFile, SectionsInOrderConvertedAndAbsentIsEmpty) {
  TempMachineFile dir;
  const std::string path = (dir.dir() / "routes.ini").string();
  EXPECT_TRUE(RouteStore::load(path).sectionNames().empty());
  std::ofstream(path) << "[A]\n1=1.2.3.0|255.255.255.0\n[B]\n1=x\n";
  RouteStore store = RouteStore::load(path, [](std::string_view bytes) {
    std::string s(bytes);
    std::replace(s.begin(), s.end(), 'B', 'C');
    return s;
  });
  EXPECT_EQ(store.sectionNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(RouteStore::pathBeside("/opt/zq/deploy/demo.ini"), "/opt/zq/deploy/routes.ini");
}

TEST(RouteStoreFile, TheShippedRouteSetsReadAsWrittenInTheClientsCodePage) {
  // The client reads the file through the system code page (GBK on a Chinese
  // Windows); the shipped file is UTF-8 and says so with its byte-order mark.
  IconvCodePage gbk("CP936");
  const auto toUtf8 = [&](std::string_view bytes) { return gbk.toUtf8(bytes); };
  RouteStore demo = RouteStore::load(RouteStore::pathBeside(sourceDir() + "/deploy/demo.ini"), toUtf8);
  EXPECT_EQ(demo.sectionNames(), (std::vector<std::string>{"游戏线路", "视频网站"}));
  EXPECT_EQ(demo.value("游戏线路", "1"), "203.0.113.0|255.255.255.0");

  // Without the mark the file is in the code page.
  EXPECT_EQ(RouteStore::textOf(gbk.fromUtf8("[游戏线路]\n"), toUtf8), "[游戏线路]\n");
  EXPECT_EQ(RouteStore::textOf("\xEF\xBB\xBF[游戏线路]\n", toUtf8), "[游戏线路]\n");
}

}  // namespace
}  // namespace zq::nettest

namespace zq::nettest {
namespace {

TEST(RouteLists, TheMetricIsRaisedToTheInterfacesWhichTheSystemInsistsOn) {
  // The template (the LAN default route) has metric 25; the VPN interface's
  // metric decides whether the system takes the routes as they are.
  struct Case {
    const char* what;
    std::optional<int> vpnMetric;  // nullopt: the interface says nothing
    std::uint32_t written;
  } cases[] = {
      {.what = "interface metric above the template's", .vpnMetric = 50, .written = 50},
      {.what = "interface metric equal", .vpnMetric = 25, .written = 25},
      {.what = "interface metric below", .vpnMetric = 10, .written = 25},
      {.what = "no interface metric", .vpnMetric = std::nullopt, .written = 25},
  };
  for (const Case& c : cases) {
    json doc = lanMachine();
    json vpn = {{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}};
    if (c.vpnMetric) vpn["metric"] = *c.vpnMetric;
    doc["network"]["addresses"].push_back(vpn);
    RouteRig r(doc, "[games]\n1=203.0.113.0|255.255.255.0\n2=198.51.100.0|255.255.255.0\n");
    r.routes.loadRouteTypeRoutes("games");
    r.routes.addRouteTypeRoutes();
    ASSERT_EQ(r.ip.created.size(), 2u) << c.what;
    EXPECT_EQ(r.ip.created[0].metric1, c.written) << c.what;
    EXPECT_TRUE(r.routes.lastAddComplete()) << c.what;
    EXPECT_TRUE(r.table().count(key("203.0.113.0", "255.255.255.0", "10.8.0.5", 40))) << c.what;
  }

  // The system's rule itself: below the interface metric is refused, at it taken.
  json doc = lanMachine();
  doc["network"]["addresses"].push_back({{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}, {"metric", 50}});
  testing::SimRig rig(doc.dump());
  IpForwardRow row{};
  row.dest = *dottedToNetwork("203.0.113.0");
  row.mask = *dottedToNetwork("255.255.255.0");
  row.nextHop = *dottedToNetwork("10.8.0.5");
  row.ifIndex = 40;
  row.proto = 3;
  row.metric1 = 49;
  EXPECT_EQ(rig.p.ipHelper->createForwardEntry(row), 87);
  row.metric1 = 50;
  EXPECT_EQ(rig.p.ipHelper->createForwardEntry(row), 0);
  std::uint32_t metric = 0;
  EXPECT_EQ(rig.p.ipHelper->interfaceMetric(40, metric), 0);
  EXPECT_EQ(metric, 50u);
  EXPECT_NE(rig.p.ipHelper->interfaceMetric(77, metric), 0) << "no such interface";
}

TEST(RouteLists, AnAddIsCompleteWhenEveryRouteOfTheListIsThere) {
  // The connection tells the user "Connected" or "Connected, but some routes
  // could not be added" by this; the record names only the routes the client made.
  struct Case {
    const char* what;
    const char* routeSet = "1=203.0.113.0|255.255.255.0\n2=198.51.100.0|255.255.255.0\n";
    const char* client = "10.8.0.5";
    bool userHadTheRoute = false;   // 203.0.113.0/24 through the client, as the client would add it
    int templateProtocol = 3;       // of the row that sorts first
    bool complete;
    std::size_t recorded;           // routes recorded as the client's
    const char* logSays;
  } cases[] = {
      {.what = "every route added", .complete = true, .recorded = 2, .logSays = "2 added"},
      {.what = "refused: no interface holds the next hop", .client = "10.9.9.9", .complete = false, .recorded = 0,
       .logSays = "2 refused"},
      {.what = "the dialer gave no client address", .client = "", .complete = false, .recorded = 0,
       .logSays = "2 without a next hop not added"},
      {.what = "a destination that is no address", .routeSet = "1=203.0.113.0|255.255.255.0\n2=bad.address|255.255.255.0\n",
       .complete = false, .recorded = 1, .logSays = "1 not a valid address not added"},
      {.what = "a route listed twice", .routeSet = "1=203.0.113.0|255.255.255.0\n2=203.0.113.0|255.255.255.0\n",
       .complete = true, .recorded = 1, .logSays = "1 already there"},
      {.what = "a route the table had", .userHadTheRoute = true, .complete = true, .recorded = 1, .logSays = "1 already there"},
      {.what = "a template of protocol 2", .templateProtocol = 2, .complete = true, .recorded = 2, .logSays = "2 added"},
  };
  for (const Case& c : cases) {
    json doc = lanMachine();
    doc["network"]["addresses"].push_back({{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}});
    doc["network"]["routes"][0]["proto"] = c.templateProtocol;
    if (c.userHadTheRoute) doc["network"]["routes"].push_back(route("203.0.113.0", "255.255.255.0", "10.8.0.5", 40, 3, 25));
    RouteRig r(doc, std::string("[games]\n") + c.routeSet);
    r.client = c.client;
    LogCapture log;
    r.routes.loadRouteTypeRoutes("games");
    r.routes.addRouteTypeRoutes();
    EXPECT_EQ(r.routes.lastAddComplete(), c.complete) << c.what << "\n" << log.all();
    EXPECT_EQ(r.changes.journal().addedRoutes.size(), c.recorded) << c.what;
    EXPECT_TRUE(log.has(c.logSays)) << c.what << "\n" << log.all();
    if (c.complete) {
      EXPECT_TRUE(r.table().count(key("203.0.113.0", "255.255.255.0", "10.8.0.5", 40))) << c.what;
    }
  }
}

TEST(LocalNetworkLock, ADialUpConnectionsDefaultRouteIsDeletedButNeverGivenBack) {
  RouteRig r(machineWithDialUp());
  LogCapture log;
  r.routes.loadDefaultRoutes();
  EXPECT_EQ(r.routes.defaultGateway, "192.168.1.1") << "the LAN's gateway, though the dial-up route sorts first";
  EXPECT_EQ(r.routes.defaultGatewayInterface, 11u);
  r.routes.deleteDefaultRoutes();
  for (const auto& k : r.table()) EXPECT_NE(k.rfind("0.0.0.0/", 0), 0u) << "every default route goes: " << k;
  ASSERT_EQ(r.changes.journal().deletedDefaultRoutes.size(), 1u) << "only the LAN's is recorded";
  EXPECT_EQ(networkToDotted(r.changes.journal().deletedDefaultRoutes[0].nextHop), "192.168.1.1");
  EXPECT_TRUE(log.has("0.0.0.0/0.0.0.0 via 172.16.9.21 on interface 101 goes through a dial-up connection"))
      << log.all();

  // Killed now: the next start gives back the LAN's default route alone.
  const UndoReport report = restoreAfterUncleanExit(r.ip, *r.rig.p.registry, *r.rig.p.ras);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"});
  EXPECT_TRUE(r.table().count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11)));
  EXPECT_FALSE(r.table().count(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));

  // With no default route but dial-up ones (a PPPoE broadband link), the
  // dial-up link is the local network: the lock's routes go on the link's own
  // interface (it has no neighbour entry), and its default route is recorded
  // and given back after a kill.
  json onlyDialUp = machineWithDialUp();
  onlyDialUp["network"]["routes"].erase(1);
  RouteRig pppoe(onlyDialUp);
  pppoe.routes.loadDefaultRoutes();
  EXPECT_EQ(pppoe.routes.defaultGateway, "172.16.9.21");
  EXPECT_EQ(pppoe.routes.defaultGatewayInterface, 101u);
  pppoe.routes.deleteDefaultRoutes();
  pppoe.routes.loadServerHostRoute("203.0.113.11");
  pppoe.routes.addServerHostRoute();
  EXPECT_TRUE(pppoe.table().count(key("203.0.113.11", "255.255.255.255", "172.16.9.21", 101)));
  EXPECT_FALSE(pppoe.table().count(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));
  ASSERT_EQ(pppoe.changes.journal().deletedDefaultRoutes.size(), 1u) << "the only way out is recorded";
  const UndoReport pppoeReport = restoreAfterUncleanExit(pppoe.ip, *pppoe.rig.p.registry, *pppoe.rig.p.ras);
  EXPECT_EQ(pppoeReport.defaultRoutesBack, std::vector<std::string>{"172.16.9.21"});
  EXPECT_TRUE(pppoe.table().count(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));
}

}  // namespace
}  // namespace zq::nettest
