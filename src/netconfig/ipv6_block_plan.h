#pragma once
// What the IPv6 block lets through besides loopback and link-local addresses:
// the on-link prefixes of the computer's own global IPv6 addresses (the
// networks it is on: printers, the router), read from the adapters.
#include <string>
#include <vector>

#include "platform/iphelper.h"

namespace zq {

// The shortest on-link prefix let through: a shorter one (a damaged or odd
// adapter row, ::/0 at worst) would open the block to the internet. Windows
// gives on-link prefixes of /64 from router advertisements and /128 from DHCPv6.
constexpr int kShortestAllowedIpv6Prefix = 48;

struct Ipv6Openings {
  std::vector<std::string> prefixes;  // "ADDRESS/LENGTH", each once, in the adapters' order
  std::vector<std::string> refused;   // addresses whose prefix was too short to let through
};

Ipv6Openings ipv6Openings(const std::vector<AdapterInfo>& adapters);

// Whether some adapter has an IPv6 address beyond link-local: IPv6 may
// reach the internet.
bool hasInternetIpv6(const std::vector<AdapterInfo>& adapters);

}  // namespace zq
