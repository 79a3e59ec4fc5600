/*
 * Answers prefix and scope questions about 16-byte IPv6 addresses. Prefix text is the masked
 * address, formatted as in ipv6_text, followed by its length. Prefix membership compares masked
 * bytes, and the scope tests look at fixed bytes.
 */
#include "platform/ipv6_address.h"

#include <algorithm>

namespace zq {

std::string ipv6PrefixText(const Ipv6Bytes& address, int length) {
  length = std::clamp(length, 0, 128);
  return formatIpv6(maskedIpv6(address, length)) + "/" + std::to_string(length);
}

bool inIpv6Prefix(const Ipv6Bytes& address, const Ipv6Bytes& prefix, int length) {
  if (length < 0 || length > 128) return false;
  for (int i = 0; i < 16; ++i) {
    const int bits = length - 8 * i;
    if (bits <= 0) break;
    // These are the bits of this byte that lie inside the prefix: length 10 gives 0xFF for byte 0
    // and 0xC0 for byte 1, then byte 2 ends the loop.
    const unsigned keep = bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
    if ((address[i] & keep) != (prefix[i] & keep)) return false;
  }
  return true;
}

bool isIpv6LinkLocal(const Ipv6Bytes& a) { return a[0] == 0xFE && (a[1] & 0xC0) == 0x80; }

bool isIpv6Loopback(const Ipv6Bytes& a) {
  for (int i = 0; i < 15; ++i)
    if (a[i]) return false;
  return a[15] == 1;
}

bool isIpv6Unspecified(const Ipv6Bytes& a) {
  for (auto b : a)
    if (b) return false;
  return true;
}

}  // namespace zq
