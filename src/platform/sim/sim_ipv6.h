#pragma once
// IPv6 addresses and prefixes of the machine document, read from their text
// form (RFC 4291, as inet_pton takes it; the sim runs on Linux only).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zq::sim {

using Ipv6Address = std::array<std::uint8_t, 16>;

struct Ipv6Prefix {
  Ipv6Address address{};
  int length = 0;  // 0..128
};

// Text that is not an IPv6 address gives none (so does dotted IPv4).
std::optional<Ipv6Address> parseIpv6(const std::string& text);
// "ADDRESS/LENGTH"; none for a bad address or a length outside 0..128.
std::optional<Ipv6Prefix> parseIpv6Prefix(const std::string& text);
// Whether the first `length` bits of the two addresses are equal (false for a
// length outside 0..128).
bool inPrefix(const Ipv6Address& address, const Ipv6Address& prefix, int length);
bool isLinkLocal(const Ipv6Address& address);  // fe80::/10
bool isLoopback(const Ipv6Address& address);   // ::1

}  // namespace zq::sim
