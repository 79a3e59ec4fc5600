/*
 * Turns allowed prefix texts into the filter list for the IPv6 block. Every text is parsed first.
 * Then each of the two layers gets the same five fixed filters plus one permit per allowed prefix,
 * weighted as the header's table shows.
 */
#include "platform/ipv6_filter_plan.h"

namespace zq {

namespace {

Ipv6Filter filter(std::string name, Ipv6FilterLayer layer, Ipv6FilterAction action, std::uint8_t weight) {
  Ipv6Filter f;
  f.name = std::move(name);
  f.layer = layer;
  f.action = action;
  f.weight = weight;
  return f;
}

}  // namespace

Ipv6BlockPlan planIpv6Block(const std::vector<std::string>& allowedPrefixes) {
  Ipv6BlockPlan plan;
  std::vector<std::pair<std::string, Ipv6PrefixBytes>> allowed;
  // All texts are parsed before any filter is made, so one bad text returns a plan that holds no
  // filters and only the refused text.
  for (const auto& text : allowedPrefixes) {
    const auto prefix = parseIpv6PrefixText(text);
    if (!prefix) {
      plan.refusedPrefix = text;
      return plan;
    }
    allowed.emplace_back(text, *prefix);
  }
  const Ipv6PrefixBytes linkLocal{{0xFE, 0x80}, 10};

  for (const auto layer : {Ipv6FilterLayer::Connect, Ipv6FilterLayer::RecvAccept}) {
    Ipv6Filter loopback = filter("loopback", layer, Ipv6FilterAction::Permit, ipv6_weight::kLoopback);
    loopback.loopback = true;
    plan.filters.push_back(loopback);

    // These filters carry no address condition, so they match every remote address; loopback
    // queries still pass through the higher-weight loopback permit.
    for (const auto& [protocol, name] : {std::pair{kProtocolTcp, "name queries over TCP"},
                                         std::pair{kProtocolUdp, "name queries over UDP"}}) {
      Ipv6Filter names = filter(name, layer, Ipv6FilterAction::Block, ipv6_weight::kNameQueries);
      names.protocol = protocol;
      names.remotePort = kNameQueryPort;
      plan.filters.push_back(names);
    }

    Ipv6Filter link = filter("link-local fe80::/10", layer, Ipv6FilterAction::Permit, ipv6_weight::kLocalNetworks);
    link.remotePrefix = linkLocal;
    plan.filters.push_back(link);

    for (const auto& [text, prefix] : allowed) {
      Ipv6Filter own = filter("allowed " + text, layer, Ipv6FilterAction::Permit, ipv6_weight::kLocalNetworks);
      own.remotePrefix = prefix;
      plan.filters.push_back(own);
    }

    // Each layer gets 5 + N filters, so with two allowed prefixes the plan holds 14.
    plan.filters.push_back(filter("everything else", layer, Ipv6FilterAction::Block, ipv6_weight::kEverythingElse));
  }
  return plan;
}

}  // namespace zq
