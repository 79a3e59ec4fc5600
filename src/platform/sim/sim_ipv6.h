#pragma once
// IPv6 addresses and prefixes of the machine document: the program's own
// reader (platform/ipv6_address.h), so the machine and the program read a
// text alike.
#include "platform/ipv6_address.h"

namespace zq::sim {

using Ipv6Address = Ipv6Bytes;
using zq::Ipv6Prefix;
using zq::parseIpv6Prefix;

inline std::optional<Ipv6Address> parseIpv6(const std::string& text) { return parseIpv6Address(text); }
inline bool inPrefix(const Ipv6Address& address, const Ipv6Address& prefix, int length) {
  return inIpv6Prefix(address, prefix, length);
}
inline bool isLinkLocal(const Ipv6Address& address) { return isIpv6LinkLocal(address); }
inline bool isLoopback(const Ipv6Address& address) { return isIpv6Loopback(address); }

}  // namespace zq::sim
