/*
 * Works out from the machine document alone which interface a packet to an address would leave by.
 * IPv4 text goes straight to routeEgress. IPv6 text must first pass an active "network.ipv6_block"
 * rule. routeEgress6 then picks the matching "routes6" entry and requires that its next hop lies
 * on the link of the chosen interface.
 */
#include "platform/sim/sim_egress.h"

#include <vector>

#include "platform/iphelper.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_ipv6.h"
#include "platform/sim/sim_json.h"

namespace zq::sim {

using nlohmann::json;

namespace {

std::uint32_t numberField(const json& j, const char* name, std::uint32_t fallback = 0) {
  return static_cast<std::uint32_t>(intOr(j, name, fallback));
}

// Returns a shared static empty array when "network" or the named entry is missing or has the
// wrong type, so callers can loop without checks.
const json& networkList(const json& doc, const char* name) {
  static const json empty = json::array();
  auto n = doc.find("network");
  if (n == doc.end() || !n->is_object()) return empty;
  auto it = n->find(name);
  return it == n->end() || !it->is_array() ? empty : *it;
}

// Null unless "network.ipv6_block" is an object whose "active" is true; a missing "active" counts
// as inactive.
const json* blockRule(const json& doc) {
  auto n = doc.find("network");
  if (n == doc.end() || !n->is_object()) return nullptr;
  auto it = n->find("ipv6_block");
  return it == n->end() || !it->is_object() || !boolOr(*it, "active", false) ? nullptr : &*it;
}

// Loopback and link-local targets always pass, as does any target inside a parsable allowed
// prefix. Entries that are not strings or that fail to parse are skipped, so every other target is
// blocked.
bool blocks(const json& rule, const Ipv6Address& target) {
  if (isLoopback(target) || isLinkLocal(target)) return false;
  if (auto allowed = rule.find("allowed_prefixes"); allowed != rule.end() && allowed->is_array()) {
    for (const auto& text : *allowed) {
      const auto prefix = parseIpv6Prefix(text.is_string() ? text.get<std::string>() : "");
      if (prefix && inPrefix(target, prefix->address, prefix->length)) return false;
    }
  }
  return true;
}

struct OwnAddress {
  Ipv6Address address;
  int length;
};

// Rows without "length" count as /128; rows whose address does not parse are dropped.
std::vector<OwnAddress> ownAddresses(const json& doc, std::uint32_t ifIndex) {
  std::vector<OwnAddress> out;
  for (const auto& a : networkList(doc, "addresses6")) {
    if (numberField(a, "if_index") != ifIndex) continue;
    const auto parsed = parseIpv6(stringOr(a, "addr", ""));
    if (parsed) out.push_back({*parsed, static_cast<int>(numberField(a, "length", 128))});
  }
  return out;
}

bool nextHopOnLink(const std::vector<OwnAddress>& own, const Ipv6Address& hop) {
  if (hop == Ipv6Address{}) return true;  // "::": the destination is on the link
  for (const auto& a : own) {
    if (hop == a.address) return true;
    // A link-local hop is on the link whenever the interface has any link-local address; any other
    // hop must fall inside one of the interface's prefixes. Example: with own address
    // 2001:db8::5/64, hop 2001:db8::1 is on the link and 2001:db8:1::1 is not.
    if (isLinkLocal(hop) ? isLinkLocal(a.address) : inPrefix(hop, a.address, a.length)) return true;
  }
  return false;
}

std::optional<std::uint32_t> routeEgress6(const json& doc, const Ipv6Address& target) {
  const json* best = nullptr;
  int bestLength = -1;
  std::uint64_t bestMetric = 0;
  for (const auto& r : networkList(doc, "routes6")) {
    const auto prefix = parseIpv6(stringOr(r, "prefix", ""));
    const int length = static_cast<int>(numberField(r, "length", 128));
    const std::uint32_t ifIndex = numberField(r, "if_index");
    // Skips routes with an unparsable prefix, a length over 128, a prefix that does not cover the
    // target, or an interface with no IPv6 address.
    if (!prefix || length > 128 || !inPrefix(target, *prefix, length) || ownAddresses(doc, ifIndex).empty()) continue;
    // As Windows ranks IPv6 routes: the route's metric plus its interface's.
    const std::uint64_t metric = std::uint64_t{numberField(r, "metric")} + interfaceMetricIn(doc, ifIndex);
    // A longer prefix wins outright; an equal length falls back to the lower summed metric, and on
    // a full tie the earlier route stays. Example: a /0 with metric 5 and a /64 with metric 500
    // both match, and the /64 wins.
    if (length > bestLength || (length == bestLength && metric < bestMetric)) {
      best = &r;
      bestLength = length;
      bestMetric = metric;
    }
  }
  if (!best) return std::nullopt;
  const std::uint32_t ifIndex = numberField(*best, "if_index");
  // A route without "next_hop" is read as "::", which counts as on the link.
  const auto hop = parseIpv6(stringOr(*best, "next_hop", "::"));
  // Only the best route is checked. An off-link next hop yields none rather than falling back to
  // the next-best route.
  if (!hop || !nextHopOnLink(ownAddresses(doc, ifIndex), *hop)) return std::nullopt;
  return ifIndex;
}

}  // namespace

bool ipv6Blocked(const json& doc, const std::string& address) {
  const json* rule = blockRule(doc);
  const auto target = parseIpv6(address);
  // Blocked only when there is both an active rule and a target that parses.
  return rule && target && blocks(*rule, *target);
}

std::optional<std::uint32_t> egressInterface(const json& doc, const std::string& address) {
  // IPv4 addresses go to routeEgress, and the IPv6 block rule is never applied to them.
  if (const auto v4 = dottedToNetwork(address)) return routeEgress(doc, *v4);
  const auto v6 = parseIpv6(address);
  if (!v6) return std::nullopt;
  // A blocked address gets no interface even when a route to it exists.
  if (const json* rule = blockRule(doc); rule && blocks(*rule, *v6)) return std::nullopt;
  return routeEgress6(doc, *v6);
}

}  // namespace zq::sim
