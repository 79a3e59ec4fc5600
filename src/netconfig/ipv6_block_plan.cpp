/*
 * Reads the adapters' IPv6 addresses to decide what the block lets through. Each global address on
 * an adapter other than a tunnel adds its on-link prefix, once. A prefix shorter than the allowed
 * minimum is listed as refused instead.
 */
#include "netconfig/ipv6_block_plan.h"

#include <algorithm>

#include "platform/ipv6_address.h"

namespace zq {

namespace {

bool internetAddress(const Ipv6Bytes& a) {
  return !isIpv6LinkLocal(a) && !isIpv6Loopback(a) && !isIpv6Unspecified(a);
}

}  // namespace

Ipv6Openings ipv6Openings(const std::vector<AdapterInfo>& adapters) {
  Ipv6Openings out;
  for (const auto& adapter : adapters) {
    // A tunnel's prefix (Teredo, 6to4) is the internet's, not a link's.
    if (adapter.ifType == kIfTypeTunnel) continue;
    for (const auto& a : adapter.addresses6) {
      const auto address = parseIpv6Text(a.address);
      if (!address || !internetAddress(*address)) continue;
      // Example: an address with length 64 passes; length 32 is refused, and so is any length over
      // 128.
      if (a.prefixLength < kShortestAllowedIpv6Prefix || a.prefixLength > 128) {
        out.refused.push_back(a.address + "/" + std::to_string(a.prefixLength));
        continue;
      }
      std::string prefix = ipv6PrefixText(*address, a.prefixLength);
      if (std::find(out.prefixes.begin(), out.prefixes.end(), prefix) == out.prefixes.end())
        out.prefixes.push_back(std::move(prefix));
    }
  }
  return out;
}

bool hasInternetIpv6(const std::vector<AdapterInfo>& adapters) {
  // Unlike ipv6Openings, tunnel adapters count here, and prefix lengths are not checked.
  for (const auto& adapter : adapters)
    for (const auto& a : adapter.addresses6)
      if (const auto address = parseIpv6Text(a.address); address && internetAddress(*address)) return true;
  return false;
}

}  // namespace zq
