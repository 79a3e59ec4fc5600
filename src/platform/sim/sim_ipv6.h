#pragma once
// IPv6 addresses and prefixes of the machine document: the program's own
// reader (platform/ipv6_text.h), so the machine and the program read a text alike.
#include "platform/ipv6_address.h"

namespace zq::sim {

using Ipv6Address = Ipv6Bytes;
using Ipv6Prefix = Ipv6PrefixBytes;

inline std::optional<Ipv6Address> parseIpv6(const std::string& text) { return parseIpv6Text(text); }
inline std::optional<Ipv6Prefix> parseIpv6Prefix(const std::string& text) { return parseIpv6PrefixText(text); }
inline bool inPrefix(const Ipv6Address& address, const Ipv6Address& prefix, int length) {
  return inIpv6Prefix(address, prefix, length);
}
inline bool isLinkLocal(const Ipv6Address& address) { return isIpv6LinkLocal(address); }
inline bool isLoopback(const Ipv6Address& address) { return isIpv6Loopback(address); }

}  // namespace zq::sim
