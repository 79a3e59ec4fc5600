#pragma once
// What the program asks of an IPv6 address beyond its text (ipv6_text.h):
// prefixes, and which addresses never leave the computer's links.
#include <string>

#include "platform/ipv6_text.h"

namespace zq {

// The address with every bit past `length` cleared, as "ADDRESS/LENGTH".
std::string ipv6PrefixText(const Ipv6Bytes& address, int length);
// The first `length` bits agree (false for a length outside 0..128).
bool inIpv6Prefix(const Ipv6Bytes& address, const Ipv6Bytes& prefix, int length);
bool isIpv6LinkLocal(const Ipv6Bytes& address);    // fe80::/10
bool isIpv6Loopback(const Ipv6Bytes& address);     // ::1
bool isIpv6Unspecified(const Ipv6Bytes& address);  // ::

}  // namespace zq
