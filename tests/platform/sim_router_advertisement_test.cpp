/*
 * Exercises how simulated router advertisements restore the IPv6 default route in a dual-stack LAN
 * machine document. A fixture loads the machine, records every SystemEvent published to
 * subscribers, and can strip all prefix-length-0 rows from routes6. The tests drive either
 * SimNetworkEvents or the free function sim::routerAdvertisement, then inspect the document with
 * sim::egressInterface. The cases cover a first advertisement and a repeat, inputs that must leave
 * the document untouched, the events that trigger an advertisement, and an adapter going down and
 * coming back up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "netconfig/net_fixture.h"
#include "platform/sim/sim_egress.h"
#include "platform/sim/sim_network_events.h"

namespace zq {
namespace {

using nlohmann::json;
using testing::SimRig;
using Events = std::vector<SystemEvent>;

using nettest::kInternet6;

// Collects the routes6 rows with prefix length 0 so the tests can count and inspect the default
// routes.
json ipv6DefaultRoutes(const json& doc) {
  json out = json::array();
  for (const auto& r : doc["network"]["routes6"])
    if (r["length"] == 0) out.push_back(r);
  return out;
}

// A dual-stack LAN; the client has deleted ::/0 (what a deletion alone would do).
class RouterAdvertisementTest : public ::testing::Test {
 protected:
  // The subscription is made in the constructor, so events raised by any later step of a test land
  // in told.
  RouterAdvertisementTest() : rig(nettest::dualStackLanMachine().dump()) { listen(); }

  void listen() {
    rig.p.systemEvents->subscribe([this](SystemEvent e) { told.push_back(e); });
  }
  SimNetworkEvents& events() { return rig.sim->events(); }
  void deleteIpv6DefaultRoute() {
    rig.machine->update([](json& doc) {
      json kept = json::array();
      for (const auto& r : doc["network"]["routes6"])
        if (r["length"] != 0) kept.push_back(r);
      doc["network"]["routes6"] = kept;
    });
    // Confirms the starting point each test relies on: with no prefix-0 row, the IPv6 internet
    // address has no egress interface.
    ASSERT_FALSE(sim::egressInterface(rig.disk(), kInternet6));
  }

  SimRig rig;
  Events told;
};

TEST_F(RouterAdvertisementTest, BringsTheDefaultRouteBackThroughTheRoutersLinkLocalAddressOnce) {
  deleteIpv6DefaultRoute();
  // The advertisement returns true because it changed the table. It adds one default route through
  // the router's link-local address on interface 11 and publishes exactly one NetworkChanged.
  EXPECT_TRUE(events().routerAdvertisement(11));
  EXPECT_EQ(told, Events{SystemEvent::NetworkChanged});
  const json def = ipv6DefaultRoutes(rig.disk());
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(def[0], nettest::route6("::", 0, "fe80::1", 11, true));
  EXPECT_EQ(sim::egressInterface(rig.disk(), kInternet6), 11u);

  told.clear();
  const json before = rig.disk();
  EXPECT_FALSE(events().routerAdvertisement(11));  // there already
  EXPECT_TRUE(told.empty());
  // A repeat advertisement changes nothing: it returns false, publishes no event and leaves the
  // document byte for byte the same.
  EXPECT_EQ(rig.disk(), before);
}

TEST_F(RouterAdvertisementTest, ChangesNothingWithoutIpv6OnTheInterfaceAndThrowsForNoAdapter) {
  struct Case {
    const char* name;
    std::function<void(json&)> change;
  };
  const Case cases[] = {
      {"an IPv4-only machine", [](json& d) { d = nettest::lanMachine(); }},
      {"no IPv6 address on the interface", [](json& d) { d["network"]["addresses6"] = json::array(); }},
      {"no router", [](json& d) { d["network"]["adapters"][0].erase("gateways6"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json doc = nettest::dualStackLanMachine();
    // Emptying routes6 first means any row the function added would show up in the comparison
    // below.
    doc["network"]["routes6"] = json::array();
    c.change(doc);
    const json before = doc;
    EXPECT_FALSE(sim::routerAdvertisement(doc, 11));
    EXPECT_EQ(doc, before);  // no empty IPv6 tables appear either
  }
  json doc = nettest::dualStackLanMachine();
  // An interface index with no adapter throws invalid_argument, unlike the cases above, which
  // return false.
  EXPECT_THROW(sim::routerAdvertisement(doc, 99), std::invalid_argument);
}

TEST_F(RouterAdvertisementTest, ResumeAdapterUpAndAMoveEachGiveOne) {
  struct Case {
    const char* name;
    std::function<void(SimNetworkEvents&)> event;
  };
  const Case cases[] = {
      {"resume", [](auto& e) { e.suspend(), e.resume(); }},
      {"adapter up on an adapter that is up (a reconnect)", [](auto& e) { e.adapterUp(11); }},
      {"adapter down and up", [](auto& e) { e.adapterDown(11), e.adapterUp(11); }},
      {"move", [](auto& e) { e.moveNetwork(11, "10.0.0.23", "255.255.255.0", "10.0.0.1", {"10.0.0.1"}); }},
      {"inbox line ra 11", [](auto& e) { e.applyLine("ra 11"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The route is deleted again before every case, so each case must bring it back itself rather
    // than inherit the previous case's route.
    deleteIpv6DefaultRoute();
    told.clear();
    c.event(events());
    const json def = ipv6DefaultRoutes(rig.disk());
    EXPECT_EQ(sim::egressInterface(rig.disk(), kInternet6), 11u);
    EXPECT_EQ(def.size(), 1u);
    // Skipping the field checks when the count is wrong avoids indexing a missing row after the
    // failure has already been reported.
    if (def.size() != 1) continue;
    EXPECT_EQ(def[0]["next_hop"], "fe80::1");
    EXPECT_TRUE(def[0]["from_ra"].get<bool>());
    // The check looks for NetworkChanged among the recorded events rather than comparing the whole
    // list.
    EXPECT_NE(std::find(told.begin(), told.end(), SystemEvent::NetworkChanged), told.end());
  }
  // The inbox line needs a numeric interface index; a missing or non-numeric one throws.
  EXPECT_THROW(events().applyLine("ra"), std::invalid_argument);
  EXPECT_THROW(events().applyLine("ra eleven"), std::invalid_argument);
}

TEST_F(RouterAdvertisementTest, AnAdapterDownTakesItsIpv6AndUpBringsBackTheSystemsRows) {
  const json start = rig.disk();
  rig.machine->update([](json& doc) {  // a route another program added on the LAN
    doc["network"]["routes6"].push_back(nettest::route6("2001:db8:7::", 48, "fe80::1", 11));
  });
  // Taking adapter 11 down removes every IPv6 address and route bound to it; only the loopback
  // address still has an egress, through interface 1.
  events().adapterDown(11);
  json down = rig.disk();
  for (const auto& a : down["network"]["addresses6"]) EXPECT_NE(a["if_index"], 11);
  for (const auto& r : down["network"]["routes6"]) EXPECT_NE(r["if_index"], 11);
  EXPECT_FALSE(sim::egressInterface(down, kInternet6));
  EXPECT_FALSE(sim::egressInterface(down, "fe80::1"));
  EXPECT_EQ(sim::egressInterface(down, "::1"), 1u);

  events().adapterUp(11);
  const json up = rig.disk();
  // Rows are sorted by their JSON text, so the comparison ignores the order in which restored rows
  // were appended.
  auto sorted = [](json rows) {
    std::sort(rows.begin(), rows.end(), [](const json& a, const json& b) { return a.dump() < b.dump(); });
    return rows;
  };
  EXPECT_EQ(sorted(up["network"]["addresses6"]), sorted(start["network"]["addresses6"]));
  EXPECT_EQ(sorted(up["network"]["routes6"]), sorted(start["network"]["routes6"]));  // not the program's route
  EXPECT_EQ(up["network"]["adapters"], start["network"]["adapters"]);
}

}  // namespace
}  // namespace zq
