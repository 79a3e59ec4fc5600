/*
 * Converts between dotted IPv4 text and a network-order value in which the first number is the
 * lowest byte.
 */
#include "platform/iphelper.h"

namespace zq {

std::optional<std::uint32_t> dottedToNetwork(const std::string& dotted) {
  std::uint32_t value = 0;
  int part = 0;
  std::size_t i = 0;
  while (part < 4) {
    if (i >= dotted.size() || dotted[i] < '0' || dotted[i] > '9') return std::nullopt;
    unsigned n = 0;
    int digits = 0;
    while (i < dotted.size() && dotted[i] >= '0' && dotted[i] <= '9') {
      n = n * 10 + static_cast<unsigned>(dotted[i] - '0');
      // More than three digits is refused even when the value is small, so "0001" fails while
      // "010" reads as 10.
      if (++digits > 3 || n > 255) return std::nullopt;
      ++i;
    }
    value |= n << (8 * part);
    ++part;
    if (part < 4) {
      if (i >= dotted.size() || dotted[i] != '.') return std::nullopt;
      ++i;
    }
  }
  // Anything after the fourth number, such as a trailing dot or a space, is refused.
  if (i != dotted.size()) return std::nullopt;
  return value;
}

std::string networkToDotted(std::uint32_t value) {
  return std::to_string(value & 0xFF) + "." + std::to_string((value >> 8) & 0xFF) + "." +
         std::to_string((value >> 16) & 0xFF) + "." + std::to_string(value >> 24);
}

}  // namespace zq
