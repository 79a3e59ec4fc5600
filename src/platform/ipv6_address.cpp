#include "platform/ipv6_address.h"

#include <vector>

#include "platform/iphelper.h"

namespace zq {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The groups of one side of "::" (each a 16-bit value); a dotted tail counts
// as two. False for anything else.
bool readGroups(const std::string& part, bool tailAllowed, std::vector<std::uint16_t>& out) {
  if (part.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = part.find(':', start);
    const std::string group = part.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos && tailAllowed && group.find('.') != std::string::npos) {
      const auto v4 = dottedToNetwork(group);  // network order: the first number is the lowest byte
      if (!v4) return false;
      out.push_back(static_cast<std::uint16_t>(((*v4 & 0xFF) << 8) | ((*v4 >> 8) & 0xFF)));
      out.push_back(static_cast<std::uint16_t>((((*v4 >> 16) & 0xFF) << 8) | ((*v4 >> 24) & 0xFF)));
      return true;
    }
    if (group.empty() || group.size() > 4) return false;
    unsigned value = 0;
    for (char c : group) {
      const int h = hexValue(c);
      if (h < 0) return false;
      value = value * 16 + static_cast<unsigned>(h);
    }
    out.push_back(static_cast<std::uint16_t>(value));
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::optional<Ipv6Bytes> parseIpv6Address(const std::string& text) {
  if (text.empty() || text.size() > 45) return std::nullopt;
  std::vector<std::uint16_t> head, tail;
  const std::size_t gap = text.find("::");
  if (gap != std::string::npos) {
    if (text.find("::", gap + 1) != std::string::npos) return std::nullopt;
    if (!readGroups(text.substr(0, gap), false, head) || !readGroups(text.substr(gap + 2), true, tail))
      return std::nullopt;
    if (head.size() + tail.size() > 7) return std::nullopt;
  } else {
    if (!readGroups(text, true, head) || head.size() != 8) return std::nullopt;
  }
  std::array<std::uint16_t, 8> groups{};
  for (std::size_t i = 0; i < head.size(); ++i) groups[i] = head[i];
  for (std::size_t i = 0; i < tail.size(); ++i) groups[8 - tail.size() + i] = tail[i];
  Ipv6Bytes out{};
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xFF);
  }
  return out;
}

std::string ipv6Text(const Ipv6Bytes& a) {
  std::array<unsigned, 8> groups{};
  for (int i = 0; i < 8; ++i) groups[i] = (static_cast<unsigned>(a[2 * i]) << 8) | a[2 * i + 1];
  int bestStart = -1, bestLength = 0;
  for (int i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    if (j - i > bestLength && j - i >= 2) {
      bestStart = i;
      bestLength = j - i;
    }
    i = j;
  }
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == bestStart) {
      out += "::";
      i += bestLength - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    std::string group;
    unsigned v = groups[i];
    do {
      group.insert(group.begin(), digits[v & 0xF]);
      v >>= 4;
    } while (v);
    out += group;
  }
  return out;
}

std::optional<Ipv6Prefix> parseIpv6Prefix(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const auto address = parseIpv6Address(text.substr(0, slash));
  const std::string length = text.substr(slash + 1);
  if (!address || length.empty() || length.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : length) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > 128) return std::nullopt;
  return Ipv6Prefix{*address, n};
}

std::string ipv6PrefixText(const Ipv6Bytes& address, int length) {
  if (length < 0) length = 0;
  if (length > 128) length = 128;
  Ipv6Bytes masked{};
  for (int i = 0; i < 16; ++i) {
    const int bits = length - 8 * i;
    const unsigned keep = bits >= 8 ? 0xFFu : bits <= 0 ? 0u : (0xFFu << (8 - bits)) & 0xFFu;
    masked[i] = static_cast<std::uint8_t>(address[i] & keep);
  }
  return ipv6Text(masked) + "/" + std::to_string(length);
}

bool inIpv6Prefix(const Ipv6Bytes& address, const Ipv6Bytes& prefix, int length) {
  if (length < 0 || length > 128) return false;
  for (int i = 0; i < 16; ++i) {
    const int bits = length - 8 * i;
    if (bits <= 0) break;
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
