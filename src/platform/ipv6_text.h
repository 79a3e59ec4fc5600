#pragma once
// IPv6 addresses in text (RFC 4291 section 2.2) and back (RFC 5952), without
// the socket library: the Windows backend must not import inet_pton or
// inet_ntop, and the filter plan is computed and tested on every platform.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

struct Ipv6PrefixBytes {
  Ipv6Bytes address{};  // the bits past `length` are zero
  int length = 0;       // 0..128
  bool operator==(const Ipv6PrefixBytes&) const = default;
};

// Eight groups of 1 to 4 hex digits, at most one "::", the last 32 bits may be
// a dotted quad. None for anything else: a zone ("%3"), brackets, IPv4 text.
std::optional<Ipv6Bytes> parseIpv6Text(const std::string& text);

// "ADDRESS/LENGTH" with a decimal length 0..128; the host bits are cleared.
std::optional<Ipv6PrefixBytes> parseIpv6PrefixText(const std::string& text);
// The address with every bit past `length` (0..128) cleared.
Ipv6Bytes maskedIpv6(Ipv6Bytes address, int length);

// RFC 5952: lower-case hex without leading zeros, the longest run of two or
// more zero groups (the first of equals) as "::", ::ffff:a.b.c.d for an
// IPv4-mapped address.
std::string formatIpv6(const Ipv6Bytes& address);

}  // namespace zq
