#pragma once
// IPv6 addresses and prefixes in their text form (RFC 4291 section 2.2 to
// read, RFC 5952 to write), without the socket library, so that the portable
// code and both backends read them alike. A zone ("%11") is not part of the text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

struct Ipv6Prefix {
  Ipv6Bytes address{};
  int length = 0;  // 0..128
};

// Eight groups of up to four hex digits, at most one "::"; a dotted IPv4
// tail ("::ffff:192.0.2.1") is read too. None for anything else.
std::optional<Ipv6Bytes> parseIpv6Address(const std::string& text);
// The canonical text: lower case, leading zeros dropped, the longest run of
// two or more zero groups (the first of equal runs) as "::".
std::string ipv6Text(const Ipv6Bytes& address);
// "ADDRESS/LENGTH", LENGTH 0..128; none otherwise.
std::optional<Ipv6Prefix> parseIpv6Prefix(const std::string& text);
// The address with every bit past `length` cleared, as "ADDRESS/LENGTH".
std::string ipv6PrefixText(const Ipv6Bytes& address, int length);
// The first `length` bits agree (false for a length outside 0..128).
bool inIpv6Prefix(const Ipv6Bytes& address, const Ipv6Bytes& prefix, int length);
bool isIpv6LinkLocal(const Ipv6Bytes& address);  // fe80::/10
bool isIpv6Loopback(const Ipv6Bytes& address);   // ::1
bool isIpv6Unspecified(const Ipv6Bytes& address);  // ::

}  // namespace zq
