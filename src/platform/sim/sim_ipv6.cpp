/*
 * Reads IPv6 text into 16 bytes with inet_pton and tests those bytes. Prefix membership compares
 * whole bytes first and then masks the leftover bits. The link-local and loopback tests look only
 * at fixed bytes.
 */
#include "platform/sim/sim_ipv6.h"

#include <arpa/inet.h>

#include <cstring>

namespace zq::sim {

std::optional<Ipv6Address> parseIpv6(const std::string& text) {
  Ipv6Address out{};
  if (inet_pton(AF_INET6, text.c_str(), out.data()) != 1) return std::nullopt;
  return out;
}

std::optional<Ipv6Prefix> parseIpv6Prefix(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string lengthText = text.substr(slash + 1);
  // The length must be one to three decimal digits, so "/", "/-1" or "/1e2" fail here and
  // std::stoi cannot throw; "/999" passes and is refused below.
  if (lengthText.empty() || lengthText.size() > 3 || lengthText.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int length = std::stoi(lengthText);
  const auto address = parseIpv6(text.substr(0, slash));
  if (!address || length > 128) return std::nullopt;
  return Ipv6Prefix{*address, length};
}

bool inPrefix(const Ipv6Address& address, const Ipv6Address& prefix, int length) {
  if (length < 0 || length > 128) return false;
  const int whole = length / 8, rest = length % 8;
  if (std::memcmp(address.data(), prefix.data(), static_cast<std::size_t>(whole)) != 0) return false;
  if (rest == 0) return true;
  // For length 20, whole is 2 and rest is 4, so byte 2 is compared under mask 0xF0; at length 128
  // rest is 0 and this line is not reached.
  const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
  return (address[whole] & mask) == (prefix[whole] & mask);
}

bool isLinkLocal(const Ipv6Address& address) { return address[0] == 0xFE && (address[1] & 0xC0) == 0x80; }

bool isLoopback(const Ipv6Address& address) {
  static const Ipv6Address loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return address == loopback;
}

}  // namespace zq::sim
