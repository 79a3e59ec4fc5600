/*
 * These table tests cover the simulated machine's egress oracle. sim::egressInterface takes a
 * machine document and an address text and answers with the index of the interface traffic would
 * leave through, or nothing. Each case starts from nettest::dualStackLanMachine and may first edit
 * its network section. In the expectations, the LAN leaves by interface 11, loopback by 1 and a
 * dial-up line by 101. The second test adds a network.ipv6_block section and checks that
 * sim::ipv6Blocked agrees with the oracle's empty answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "netconfig/net_fixture.h"
#include "platform/sim/sim_egress.h"

namespace zq {
namespace {

using nlohmann::json;
using nettest::route6;

// The default LAN machine reaches this address only through its IPv4 default route.
constexpr const char* kInternet4 = "203.0.113.11";
using nettest::kInternet6;

// A Wi-Fi adapter on interface 12 with IPv4 and IPv6 of its own (interface metric 35).
void addDualStackWifi(json& doc) {
  // The adapter gets one entry in each list. The global address 2408:8000:1::20/64 gives interface
  // 12 IPv6 of its own, which the Wi-Fi cases need before an IPv6 route on 12 can be taken.
  auto& net = doc["network"];
  net["adapters"].push_back({{"name", "{wifi}"}, {"if_index", 12}, {"if_type", 71}, {"metric", 35}});
  net["addresses"].push_back({{"addr", "192.168.43.20"}, {"if_index", 12}, {"mask", "255.255.255.0"}});
  net["addresses6"].push_back({{"addr", "fe80::aa"}, {"if_index", 12}, {"length", 64}, {"scope", "link"}});
  net["addresses6"].push_back({{"addr", "2408:8000:1::20"}, {"if_index", 12}, {"length", 64}, {"scope", "global"}});
}

// Every IPv6 route except those of length 0, the ::/0 default, is kept, so the on-link prefix
// route survives.
void removeIpv6DefaultRoute(json& doc) {
  json kept = json::array();
  for (const auto& r : doc["network"]["routes6"])
    if (r["length"] != 0) kept.push_back(r);
  doc["network"]["routes6"] = kept;
}

TEST(SimEgressOracle, AnswersTheInterfaceWindowsWouldSendThroughOrNone) {
  struct Case {
    const char* name;
    // A null change leaves the built document as it is; the loop checks for it before calling.
    std::function<void(json&)> change;  // on the dual-stack LAN machine
    const char* address;
    std::optional<std::uint32_t> expected;
  };
  const auto none = std::nullopt;
  const Case cases[] = {
      {"IPv4 internet through the LAN's default route", nullptr, kInternet4, 11},
      {"IPv4 loopback", nullptr, "127.0.0.1", 1},
      {"IPv6 internet through ::/0 via the router's link-local address", nullptr, kInternet6, 11},
      {"IPv6 on the LAN's own prefix", nullptr, "240e:3b7:3241:8a00::53", 11},
      {"IPv6 link-local", nullptr, "fe80::1", 11},
      {"IPv6 loopback", nullptr, "::1", 1},
      {"text that is no address", nullptr, "node.example", none},
      {"IPv6 text that is no address", nullptr, "2001:db8::zz", none},
      {"IPv4-only machine: IPv6 goes nowhere", [](json& d) { d = nettest::lanMachine(); }, kInternet6, none},
      {"without ::/0 the internet is unreachable by IPv6", removeIpv6DefaultRoute, kInternet6, none},
      {"without ::/0 the on-link prefix still is", removeIpv6DefaultRoute, "240e:3b7:3241:8a00::53", 11},
      {"the longest prefix wins over a lower metric",
       [](json& d) {
         // The /48 holds kInternet6, so it beats ::/0 even with route metric 9000.
         addDualStackWifi(d);
         d["network"]["routes6"].push_back(route6("2001:db8:5::", 48, "fe80::a1", 12, false, 9000));
       },
       kInternet6, 12},
      {"a route outside the prefix is not taken",
       [](json& d) {
         addDualStackWifi(d);
         d["network"]["routes6"].push_back(route6("2001:db8:6::", 48, "fe80::a1", 12));
       },
       kInternet6, 11},
      {"equal prefixes: the lower route + interface metric wins (256+35 < 300+0)",
       [](json& d) {
         // Here the LAN default rises to 300 on interface metric 0, giving 300, while the Wi-Fi
         // default is 256 plus 35, giving 291. The lower total wins, so the answer is 12.
         addDualStackWifi(d);
         d["network"]["routes6"][0]["metric"] = 300;
         d["network"]["routes6"].push_back(route6("::", 0, "fe80::a1", 12, true, 256));
       },
       kInternet6, 12},
      {"equal prefixes: the interface metric counts in (256+35 > 256+0)",
       [](json& d) {
         // Without the raise, the LAN default totals 256 + 0 = 256, below the Wi-Fi's 291, so 11
         // stays.
         addDualStackWifi(d);
         d["network"]["routes6"].push_back(route6("::", 0, "fe80::a1", 12, true, 256));
       },
       kInternet6, 11},
      {"IPv6 next hop off the interface's link gives none",
       [](json& d) { d["network"]["routes6"][0]["next_hop"] = "2001:db8:ffff::1"; }, kInternet6, none},
      {"IPv6 global next hop inside the interface's prefix is on the link",
       [](json& d) { d["network"]["routes6"][0]["next_hop"] = "240e:3b7:3241:8a00::1"; }, kInternet6, 11},
      {"IPv4 next hop off the interface's link gives none",
       [](json& d) { d["network"]["routes"][0]["next_hop"] = "10.9.9.9"; }, kInternet4, none},
      {"an IPv6 route on an interface without an IPv6 address is not taken",
       [](json& d) { d["network"]["routes6"].push_back(route6("2001:db8:5::", 48, "::", 101)); }, kInternet6, 11},
      {"a dial-up line takes IPv4 only: IPv6 still leaves through the LAN",
       [](json& d) {
         // The LAN's IPv6 lists are copied before the document is replaced and then put back into
         // the dial-up machine, so the two differ only in IPv4.
         json ipv6 = d["network"];
         d = nettest::machineWithDialUp();
         for (const char* k : {"addresses6", "routes6"}) d["network"][k] = ipv6[k];
       },
       kInternet6, 11},
      {"... while IPv4 goes through the line",
       [](json& d) { d = nettest::machineWithDialUp(); }, kInternet4, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a fresh document, so one case's change cannot carry into the next.
    json doc = nettest::dualStackLanMachine();
    if (c.change) c.change(doc);
    EXPECT_EQ(sim::egressInterface(doc, c.address), c.expected);
  }
}

// "network.ipv6_block": where a blocking mechanism shows in the oracle.
TEST(SimEgressOracle, AnActiveIpv6BlockLeavesLoopbackLinkLocalAndTheAllowedPrefixes) {
  struct Case {
    const char* address;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {kInternet6, std::nullopt},
      {"2001:db8:6::1", std::nullopt},
      {"240e:3b7:3241:8a00::53", 11},    // allowed: the LAN's own prefix
      {"240e:3b7:3241:8a01::53", std::nullopt},  // just outside it
      {"fe80::1", 11},
      {"::1", 1},
      {kInternet4, 11},  // IPv4 is not its business
  };
  json doc = nettest::dualStackLanMachine();
  // The list also holds "bad/999", which matches none of the addresses here; the valid /64 still
  // takes effect, down to its last bit, since 8a01 just outside it is blocked.
  doc["network"]["ipv6_block"] = {{"active", true}, {"allowed_prefixes", {"240e:3b7:3241:8a00::/64", "bad/999"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(sim::egressInterface(doc, c.address), c.expected);
    // An address is expected to be reported blocked exactly where the oracle gives no interface.
    // The IPv4 address is left out, though it reaches 11 anyway.
    EXPECT_EQ(sim::ipv6Blocked(doc, c.address), c.address != std::string(kInternet4) && !c.expected);
  }
  // With the block turned off, the IPv6 internet address leaves by 11 again and is no longer
  // reported blocked.
  doc["network"]["ipv6_block"]["active"] = false;
  EXPECT_EQ(sim::egressInterface(doc, kInternet6), 11u);
  EXPECT_FALSE(sim::ipv6Blocked(doc, kInternet6));
}

}  // namespace
}  // namespace zq
