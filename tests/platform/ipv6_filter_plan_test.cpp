// IPv6 text both ways, and the block's filters judged as the filter engine
// judges a new flow: the matching filter of the highest weight decides.
#include "platform/ipv6_filter_plan.h"

#include <gtest/gtest.h>

namespace zq {
namespace ipv6_filter_plan {

// Fills the leading bytes from the list and leaves the rest zero, so bytes({0xfe, 0x80}) is the
// address fe80::.
Ipv6Bytes bytes(std::initializer_list<int> values) {
  Ipv6Bytes out{};
  std::size_t i = 0;
  for (int v : values) out[i++] = static_cast<std::uint8_t>(v);
  return out;
}

struct PrefixCase {
  std::string text;
  std::optional<Ipv6PrefixBytes> expected;  // none: refused
};

// A prefix needs a /length written as a plain decimal from 0 to 128, and the bits past the length
// are cleared. For 2001:DB8:ABCD:12FF::1/60, the first seven bytes are kept whole and the eighth
// keeps its top four bits, so 0xFF becomes 0xf0. For febf:ffff::/10, the second byte 0xbf keeps
// its top two bits, giving 0x80.
TEST(Ipv6Text, PrefixesMaskedOrRefused) {
  const PrefixCase cases[] = {
      {"2001:db8:1:2::/64", Ipv6PrefixBytes{bytes({0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2}), 64}},
      // Host bits are cleared: the engine compares the masked address.
      {"2001:db8:1:2::abcd/64", Ipv6PrefixBytes{bytes({0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 2}), 64}},
      {"2001:DB8:ABCD:12FF::1/60", Ipv6PrefixBytes{bytes({0x20, 0x01, 0x0d, 0xb8, 0xab, 0xcd, 0x12, 0xf0}), 60}},
      {"fe80::1/10", Ipv6PrefixBytes{bytes({0xfe, 0x80}), 10}},
      {"febf:ffff::/10", Ipv6PrefixBytes{bytes({0xfe, 0x80}), 10}},
      {"::1/128", Ipv6PrefixBytes{bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 128}},
      {"::/0", Ipv6PrefixBytes{Ipv6Bytes{}, 0}},
      {"1:2:3:4:5:6:7:8/128", Ipv6PrefixBytes{bytes({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}), 128}},
      {"1:2:3:4:5:6:7::/128", Ipv6PrefixBytes{bytes({0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}), 128}},
      {"::ffff:192.0.2.1/128",
       Ipv6PrefixBytes{bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 1}), 128}},
      {"2001:db8::", std::nullopt},
      {"2001:db8::/", std::nullopt},
      {"2001:db8::/129", std::nullopt},
      {"2001:db8::/-1", std::nullopt},
      {"2001:db8::/6a", std::nullopt},
      {"2001:db8::/0064", std::nullopt},
      {"/64", std::nullopt},
      {"192.0.2.0/24", std::nullopt},
      {"fe80::1%3/64", std::nullopt},
      {"[2001:db8::]/64", std::nullopt},
      {"1::2::3/64", std::nullopt},
      {":::/64", std::nullopt},
      {"1:2:3:4:5:6:7:8:9/64", std::nullopt},
      {"1:2:3:4:5:6:7/64", std::nullopt},
      {"1:2:3:4:5:6:7:8::/64", std::nullopt},
      {"12345::/16", std::nullopt},
      {":1::/16", std::nullopt},
      {"1::2:/16", std::nullopt},
      {"::ffff:192.0.2/128", std::nullopt},
      {"::ffff:192.0.2.01/128", std::nullopt},
      {"::ffff:192.0.2.256/128", std::nullopt},
      {"::1.2.3.4:5/128", std::nullopt},
      {" 2001:db8::/64", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseIpv6PrefixText(c.text), c.expected);
  }
}

// Output is lowercase without leading zeros, and the longest run of two or more zero groups
// becomes "::", the first one when runs tie. An address under ::ffff: ends in dotted IPv4, while
// one under ::fffe: does not.
TEST(Ipv6Text, FormattedAsRfc5952) {
  const std::pair<std::string, std::string> cases[] = {
      {"2001:0DB8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
      {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // one zero group stays
      {"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},           // the longest run
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},     // the first of equal runs
      {"fe80:0:0:0:21d:aff:fe12:3456", "fe80::21d:aff:fe12:3456"},
      {"::", "::"},
      {"::1", "::1"},
      {"1::", "1::"},
      {"::ffff:c000:201", "::ffff:192.0.2.1"},
      {"0:0:0:0:0:fffe:c000:201", "::fffe:c000:201"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const auto parsed = parseIpv6Text(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(formatIpv6(*parsed), expected);
    // Parsing the formatted text must give back the same bytes, so the output is a valid spelling
    // of the address.
    EXPECT_EQ(parseIpv6Text(expected), parsed);
  }
}

// A new flow as the ALE layers see it.
struct Flow {
  // Given as IPv6 text; decide parses it before matching.
  std::string what;
  Ipv6FilterLayer layer;
  std::string remote;
  std::uint8_t protocol;
  std::uint16_t remotePort;
  bool loopback;
  Ipv6FilterAction expected;
};

// An unset protocol, port or prefix matches anything, and a filter without the loopback condition
// also matches loopback flows. The prefix is compared bit by bit from the most significant: bit 9
// is byte 1 under mask 0x80 >> 1, that is 0x40, and a length of 0 compares nothing.
bool matches(const Ipv6Filter& f, const Flow& flow, const Ipv6Bytes& remote) {
  if (f.layer != flow.layer) return false;
  if (f.loopback && !flow.loopback) return false;
  if (f.remotePrefix) {
    for (int bit = 0; bit < f.remotePrefix->length; ++bit) {
      const auto i = static_cast<std::size_t>(bit / 8);
      const auto mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
      if ((remote[i] & mask) != (f.remotePrefix->address[i] & mask)) return false;
    }
  }
  if (f.protocol && *f.protocol != flow.protocol) return false;
  return !f.remotePort || *f.remotePort == flow.remotePort;
}

// The action of the matching filter of the highest weight; equal weights
// never disagree in this plan, which the test checks too.
std::optional<Ipv6FilterAction> decide(const Ipv6BlockPlan& plan, const Flow& flow) {
  const auto remote = parseIpv6Text(flow.remote);
  EXPECT_TRUE(remote.has_value());
  const Ipv6Filter* best = nullptr;
  for (const auto& f : plan.filters) {
    if (!matches(f, flow, *remote)) continue;
    // Two matching filters of equal weight must agree, since the choice between them is not
    // modelled here.
    if (best && f.weight == best->weight) {
      EXPECT_EQ(f.action, best->action) << f.name << " vs " << best->name;
    }
    // Strictly greater keeps the first of equal weights.
    if (!best || f.weight > best->weight) best = &f;
  }
  // No matching filter gives no action; every flow below expects one.
  if (!best) return std::nullopt;
  return best->action;
}

// Under a plan for two allowed prefixes, only those prefixes, link-local fe80::/10 and loopback
// are permitted. Port 53 over TCP or UDP is blocked even on them, while port 53 of another
// protocol is not. fec0::1 lies outside fe80::/10 because the top two bits of its second byte 0xc0
// are 11, where the prefix has 10.
TEST(Ipv6BlockPlan, NewFlowsJudgedByWeight) {
  const auto plan = planIpv6Block({"2001:db8:1:2::/64", "fd00:1::/48"});
  ASSERT_FALSE(plan.refusedPrefix.has_value());
  using A = Ipv6FilterAction;
  using L = Ipv6FilterLayer;
  const Flow flows[] = {
      {"web beside the tunnel", L::Connect, "2606:4700::1111", kProtocolTcp, 443, false, A::Block},
      {"web from outside", L::RecvAccept, "2606:4700::1111", kProtocolTcp, 50000, false, A::Block},
      {"ICMPv6 beside the tunnel", L::Connect, "2606:4700::1111", 58, 0, false, A::Block},
      {"printer on the allowed prefix", L::Connect, "2001:db8:1:2::9", kProtocolTcp, 631, false, A::Permit},
      {"file share from the allowed prefix", L::RecvAccept, "2001:db8:1:2::9", kProtocolTcp, 445, false, A::Permit},
      {"second allowed prefix", L::Connect, "fd00:1:0:ff::1", kProtocolUdp, 5000, false, A::Permit},
      {"just past the /64", L::Connect, "2001:db8:1:3::1", kProtocolTcp, 631, false, A::Block},
      {"just past the /48", L::Connect, "fd00:2::1", kProtocolTcp, 631, false, A::Block},
      {"router by its link-local address", L::Connect, "fe80::1", kProtocolTcp, 80, false, A::Permit},
      {"link-local from outside fe80::/10", L::Connect, "fec0::1", kProtocolTcp, 80, false, A::Block},
      {"DNS server on the allowed prefix, UDP", L::Connect, "2001:db8:1:2::53", kProtocolUdp, 53, false, A::Block},
      {"DNS server on the allowed prefix, TCP", L::Connect, "2001:db8:1:2::53", kProtocolTcp, 53, false, A::Block},
      {"router's link-local DNS (RDNSS)", L::Connect, "fe80::1", kProtocolUdp, 53, false, A::Block},
      {"public DNS", L::Connect, "2001:4860:4860::8888", kProtocolUdp, 53, false, A::Block},
      {"local resolver on loopback", L::Connect, "::1", kProtocolUdp, 53, true, A::Permit},
      {"loopback service", L::Connect, "::1", kProtocolTcp, 8080, true, A::Permit},
      {"loopback accepted", L::RecvAccept, "::1", kProtocolTcp, 50123, true, A::Permit},
      {"port 53 of another protocol to the allowed prefix", L::Connect, "2001:db8:1:2::53", 132, 53, false,
       A::Permit},
  };
  for (const auto& flow : flows) {
    SCOPED_TRACE(flow.what);
    EXPECT_EQ(decide(plan, flow), flow.expected);
  }
}

TEST(Ipv6BlockPlan, SameFiltersOnBothLayersWithinTheWeightRange) {
  const auto plan = planIpv6Block({"2001:db8:1:2::/64"});
  std::vector<Ipv6Filter> connect, accept;
  for (auto f : plan.filters) {
    EXPECT_LE(f.weight, 15) << f.name;  // FWP_UINT8 weights are ranges 0..15
    (f.layer == Ipv6FilterLayer::Connect ? connect : accept).push_back(f);
  }
  ASSERT_EQ(connect.size(), 6u);  // loopback, names (TCP, UDP), link-local, one prefix, everything else
  // With the layer rewritten, the accept-layer filters must equal the connect-layer ones in the
  // same order, field by field.
  for (auto& f : accept) f.layer = Ipv6FilterLayer::Connect;
  EXPECT_EQ(accept, connect);
}

TEST(Ipv6BlockPlan, BadPrefixRefusesTheWholePlan) {
  // The second prefix has no length, so the whole plan is refused and named by that text, even
  // though the other two are valid.
  const auto plan = planIpv6Block({"2001:db8:1:2::/64", "2001:db8:1:3::", "fd00::/8"});
  EXPECT_EQ(plan.refusedPrefix, std::optional<std::string>("2001:db8:1:3::"));
  EXPECT_TRUE(plan.filters.empty());

  const auto none = planIpv6Block({});
  EXPECT_FALSE(none.refusedPrefix.has_value());
  // Without prefixes there is no prefix filter, which leaves five of the six filters on each
  // layer.
  EXPECT_EQ(none.filters.size(), 10u);  // still the whole block, on both layers
}

}  // namespace ipv6_filter_plan
}  // namespace zq
