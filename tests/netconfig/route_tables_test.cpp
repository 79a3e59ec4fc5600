#include <gtest/gtest.h>

#include <fstream>

#include "net_fixture.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/route_tables.h"
#include "support/demo_files.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

// Route lists over a LAN machine, the VPN client address and language settable.
struct RouteRig {
  explicit RouteRig(json doc = lanMachine(), std::string storeText = "")
      : rig(doc.dump()), ip(*rig.p.ipHelper), changes(ip, *rig.p.registry), store(IniDocument::parse(storeText)),
        routes(ip, changes, store,
               RouteTableInputs{[this] { return client; }, [this] { return directip; }, [this] { return english; }}) {
    routes.sizerouterlists();
  }
  std::multiset<std::string> table() { return routeKeys(ip); }

  testing::SimRig rig;
  RecordingIpHelper ip;
  NetworkChanges changes;
  RouteStore store;
  std::string client = "10.8.0.5";
  std::string directip = "198.51.100.7";
  bool english = false;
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
  EXPECT_EQ(getdefaultgateway(*lan.p.ipHelper), "192.168.1.1");
  EXPECT_EQ(getdefaultgateway(*bare.p.ipHelper), "127.0.0.1") << "the lowest destination's next hop";
  EXPECT_EQ(getdefaultgateway(*none.p.ipHelper), "");
  EXPECT_EQ(getifindexbyarp(*lan.p.ipHelper, "192.168.1.1"), 11u);
  EXPECT_EQ(getifindexbyarp(*cold.p.ipHelper, "192.168.1.1"), kNoNeighbourIfIndex);
  EXPECT_EQ(getifindexbyarp(*none.p.ipHelper, "192.168.1.1"), kNoNeighbourIfIndex);
  EXPECT_EQ(getifindexbyaddr(*lan.p.ipHelper, "192.168.1.100"), 11u);
  EXPECT_EQ(getifindexbyaddr(*lan.p.ipHelper, "10.8.0.5"), kNoAddressIfIndex);
  EXPECT_EQ(getlocaladapter(*two.p.ipHelper, "192.168.1.1"), kLanAdapter) << "the first in system order";
  EXPECT_EQ(getlocaladapter(*lan.p.ipHelper, "10.0.0.1"), "");
  EXPECT_EQ(getvpnadapter(*vpn.p.ipHelper, "10.0.0.1"), "{vpn}");
  EXPECT_EQ(getvpnadapter(*vpn.p.ipHelper, ""), "");
}

TEST(RouteLists, AddTakesTheTemplateRowAndEachListsInterfaceTypeAndProtocol) {
  json doc = lanMachine();
  doc["network"]["routes"][0]["policy"] = 7;
  doc["network"]["routes"][0]["age"] = 99;
  doc["network"]["routes"][0]["proto"] = 2;
  doc["network"]["addresses"].push_back({{"addr", "10.8.0.5"}, {"if_index", 40}, {"mask", "255.255.255.255"}});
  RouteRig r(doc, "[games]\n1=203.0.113.0|255.255.255.0\n2=bad.address|255.255.255.0\n3=198.51.100.0|255.255.255.0\n");

  r.routes.loadrouterlist("games");
  r.routes.addrouterlist();
  ASSERT_EQ(r.ip.created.size(), 2u) << "a slot that is not a dotted quad is skipped";
  const IpForwardRow& vpnRoute = r.ip.created[0];
  EXPECT_EQ(networkToDotted(vpnRoute.dest), "203.0.113.0");
  EXPECT_EQ(networkToDotted(vpnRoute.nextHop), "10.8.0.5");
  EXPECT_EQ(vpnRoute.ifIndex, 40u) << "the interface owning the client address";
  EXPECT_EQ(vpnRoute.type, 3u);
  EXPECT_EQ(vpnRoute.proto, 2u) << "protocol from the template";
  EXPECT_EQ(vpnRoute.policy, 7u);
  EXPECT_EQ(vpnRoute.age, 99u);
  EXPECT_EQ(vpnRoute.metric1, 25u);

  r.routes.loadrouterlist2("aa");
  r.routes.addrouterlist2();
  const IpForwardRow& direct = r.ip.created.back();
  EXPECT_EQ(networkToDotted(direct.dest), "198.51.100.7");
  EXPECT_EQ(networkToDotted(direct.nextHop), "192.168.1.1");
  EXPECT_EQ(direct.ifIndex, 11u);
  EXPECT_EQ(direct.type, 4u) << "type and protocol from the template";
  EXPECT_EQ(direct.proto, 2u);

  r.routes.loadrouterlistip("203.0.113.11");
  r.routes.addrouterlistip();
  EXPECT_EQ(r.ip.created.back().type, 3u);
  EXPECT_EQ(r.ip.created.back().proto, 3u);
  EXPECT_EQ(r.ip.created.back().ifIndex, 11u);
  EXPECT_TRUE(r.table().count(key("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)));
}

TEST(RouteLists, EdgeCasesOfFillingAndWriting) {
  {  // slot 0 unused: nothing is written, whatever the later slots hold
    RouteRig r;
    r.routes.routerlistip[1] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
    r.routes.addrouterlistip();
    EXPECT_TRUE(r.ip.created.empty());
  }
  {  // the gateway has no neighbour entry: index 65540, the system refuses, nothing reported
    json doc = lanMachine();
    doc["network"]["arp"] = json::array();
    RouteRig r(doc);
    auto before = r.table();
    r.routes.loadrouterlistdef();
    EXPECT_EQ(r.routes.ifindexdef, kNoNeighbourIfIndex);
    r.routes.loadrouterlistip("203.0.113.11");
    r.routes.addrouterlistip();
    EXPECT_EQ(r.ip.created.size(), 1u);
    EXPECT_EQ(r.table(), before);
    EXPECT_TRUE(r.changes.journal().empty()) << "a refused route leaves nothing to undo";
  }
  {  // English "global": the store is not asked
    RouteRig r(lanMachine(), "[global]\n1=203.0.113.0|255.255.255.0\n");
    r.english = true;
    r.routes.loadrouterlist("global");
    EXPECT_TRUE(r.routes.routerlist[0].destionation.empty());
    r.english = false;
    r.routes.loadrouterlist("global");
    EXPECT_EQ(r.routes.routerlist[0].destionation, "203.0.113.0");
  }
  {  // more keys than slots: the first 20000 are used; holes stay holes
    std::string text = "[big]\n1=|255.0.0.0\n";
    for (int i = 2; i <= 20001; ++i)
      text += std::to_string(i) + "=10." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256) + ".0|255.255.255.0\n";
    RouteRig r(lanMachine(), text);
    r.routes.loadrouterlist("big");
    EXPECT_EQ(r.routes.routerlist.size(), kRouteListSlots);
    EXPECT_TRUE(r.routes.routerlist[0].destionation.empty()) << "a value without destination leaves a hole";
    EXPECT_EQ(r.routes.routerlist[19999].destionation, "10.78.32.0");
  }
  {  // DNS lists: split at commas, an empty list keeps the last pair, blanks are no separator
    RouteRig r;
    r.routes.loadrouterlistdef();
    r.routes.loadrouterlistdns("");
    EXPECT_EQ(r.routes.routerlistdns[0].destionation, "");
    r.routes.loadrouterlistdns("192.168.1.1,8.8.8.8,1.1.1.1");
    r.routes.loadrouterlistdns("");
    EXPECT_EQ(r.routes.routerlistdns[0].destionation, "192.168.1.1");
    EXPECT_EQ(r.routes.routerlistdns[1].destionation, "8.8.8.8");
    r.routes.loadrouterlistdns("192.168.1.1 8.8.8.8");
    r.routes.addrouterlistdns();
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

  r.routes.loadrouterlistdef();
  r.routes.delrouterlistdef();
  for (const auto& k : r.table()) EXPECT_NE(k.rfind("0.0.0.0/", 0), 0u) << "every default route goes: " << k;
  EXPECT_EQ(r.changes.journal().deletedDefaultRoutes.size(), 2u);

  r.routes.routerlistip[0] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
  r.routes.routerlistip[5] = {"203.0.113.11", "255.255.255.255", "192.168.1.1"};
  r.ip.deleted.clear();
  r.routes.delrouterlistip();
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
  r.routes.loadrouterlistip("203.0.113.11");
  r.routes.addrouterlistip();
  r.routes.loadrouterlistdef();
  r.routes.delrouterlistdef();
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
  RouteStore demo = RouteStore::load(RouteStore::pathBeside(sourceDir() + "/deploy/demo.ini"));
  EXPECT_EQ(demo.sectionNames().size(), 2u) << "the demo deployment ships two route types";
}

}  // namespace
}  // namespace zq::nettest
