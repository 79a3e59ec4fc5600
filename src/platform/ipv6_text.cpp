/*
 * Converts between IPv6 text and 16 bytes without the socket library. Parsing splits at the single
 * "::" and reads each side's hex groups; the right side, or a text without "::", may end in a
 * dotted quad worth two groups. The left groups go at the front and the right ones at the back,
 * with zeros left between. Prefix parsing checks the decimal length and masks the host bits.
 * Formatting rebuilds eight groups, keeps six for an IPv4-mapped address, and shortens the longest
 * zero run.
 */
#include "platform/ipv6_text.h"

#include <algorithm>
#include <vector>

#include "platform/hex_digit.h"

namespace zq {

namespace {

// "a.b.c.d", each 0..255 in decimal without leading zeros.
std::optional<std::array<std::uint8_t, 4>> parseDottedQuad(const std::string& text) {
  std::array<std::uint8_t, 4> out{};
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    const std::size_t start = pos;
    int value = 0;
    // At most three digits are read, so "1234" stops after "123" and then fails at the separator
    // or end check.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
      value = value * 10 + (text[pos++] - '0');
    const std::size_t digits = pos - start;
    // Leading zeros such as "01" are refused, but a lone "0" is accepted.
    if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
    out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  }
  if (pos != text.size()) return std::nullopt;
  return out;
}

// The 16-bit groups of one side of "::" (empty text: no groups).
bool parseGroups(const std::string& text, bool mayEndInQuad, std::vector<std::uint16_t>& groups) {
  if (text.empty()) return true;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find(':', pos);
    const std::string part = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Only the last part may be a dotted quad, and only where mayEndInQuad allows it, which is
    // never on the left of "::".
    if (end == std::string::npos && mayEndInQuad && part.find('.') != std::string::npos) {
      const auto quad = parseDottedQuad(part);
      if (!quad) return false;
      groups.push_back(static_cast<std::uint16_t>((*quad)[0] << 8 | (*quad)[1]));
      groups.push_back(static_cast<std::uint16_t>((*quad)[2] << 8 | (*quad)[3]));
      return true;
    }
    // An empty part comes from a stray colon, as in ":1" without "::", and is refused.
    if (part.empty() || part.size() > 4) return false;
    unsigned value = 0;
    for (char c : part) {
      const int digit = hexDigitValue(c);
      if (digit < 0) return false;
      value = value << 4 | static_cast<unsigned>(digit);
    }
    groups.push_back(static_cast<std::uint16_t>(value));
    if (end == std::string::npos) return true;
    pos = end + 1;
  }
}

}  // namespace

std::optional<Ipv6Bytes> parseIpv6Text(const std::string& text) {
  std::vector<std::uint16_t> head, tail;
  const std::size_t gap = text.find("::");
  bool compressed = gap != std::string::npos;
  if (compressed) {
    if (text.find("::", gap + 1) != std::string::npos) return std::nullopt;
    if (!parseGroups(text.substr(0, gap), false, head) || !parseGroups(text.substr(gap + 2), true, tail))
      return std::nullopt;
    if (head.size() + tail.size() > 7) return std::nullopt;  // "::" stands for one group or more
  } else {
    if (!parseGroups(text, true, head) || head.size() != 8) return std::nullopt;
  }
  Ipv6Bytes out{};
  for (std::size_t i = 0; i < head.size(); ++i) {
    out[2 * i] = static_cast<std::uint8_t>(head[i] >> 8);
    out[2 * i + 1] = static_cast<std::uint8_t>(head[i] & 0xFF);
  }
  // Tail groups go at the back: for "1::2" the tail starts at group 7, and groups 1 to 6 stay
  // zero.
  const std::size_t tailStart = 8 - tail.size();
  for (std::size_t i = 0; i < tail.size(); ++i) {
    out[2 * (tailStart + i)] = static_cast<std::uint8_t>(tail[i] >> 8);
    out[2 * (tailStart + i) + 1] = static_cast<std::uint8_t>(tail[i] & 0xFF);
  }
  return out;
}

std::optional<Ipv6PrefixBytes> parseIpv6PrefixText(const std::string& text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return std::nullopt;
  const std::string lengthText = text.substr(slash + 1);
  // The length is checked to be one to three digits before stoi, so stoi cannot throw here;
  // lengths up to 999 pass this check, and anything above 128 is refused below.
  if (lengthText.empty() || lengthText.size() > 3 || lengthText.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int length = std::stoi(lengthText);
  const auto address = parseIpv6Text(text.substr(0, slash));
  if (!address || length > 128) return std::nullopt;
  return Ipv6PrefixBytes{maskedIpv6(*address, length), length};
}

Ipv6Bytes maskedIpv6(Ipv6Bytes address, int length) {
  // Clears each bit from `length` up. Length 10 clears bit 10 onwards, that is 0x20 and below in
  // byte 1 and all of bytes 2 to 15; a negative length clears every bit.
  for (int bit = std::max(length, 0); bit < 128; ++bit)
    address[static_cast<std::size_t>(bit / 8)] &= static_cast<std::uint8_t>(~(0x80u >> (bit % 8)));
  return address;
}

std::string formatIpv6(const Ipv6Bytes& a) {
  static const char* const kHex = "0123456789abcdef";
  std::array<unsigned, 8> groups{};
  for (std::size_t i = 0; i < 8; ++i) groups[i] = static_cast<unsigned>(a[2 * i]) << 8 | a[2 * i + 1];

  // ::ffff:a.b.c.d (RFC 5952 section 5).
  bool mapped = groups[5] == 0xFFFF;
  for (std::size_t i = 0; i < 5; ++i) mapped = mapped && groups[i] == 0;

  const std::size_t hexGroups = mapped ? 6 : 8;
  // The longest run of zero groups, two or more long; the first of equal runs.
  std::size_t bestStart = hexGroups, bestLength = 0;
  // For example, groups 1:0:0:2:0:0:0:3 hold zero runs of two and of three. The later, longer run
  // wins, so the text is "1:0:0:2::3".
  for (std::size_t i = 0; i < hexGroups;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < hexGroups && groups[j] == 0) ++j;
    if (j - i > bestLength) {
      bestStart = i;
      bestLength = j - i;
    }
    i = j;
  }
  // A single zero group is written as "0", never as "::".
  if (bestLength < 2) bestStart = hexGroups;

  std::string out;
  for (std::size_t i = 0; i < hexGroups; ++i) {
    if (i == bestStart) {
      out += "::";
      // Jumps past the run; the loop's ++i lands on the first group after it, whose colon the "::"
      // already supplies.
      i += bestLength - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = groups[i] >> shift & 0xF;
      // Leading zero digits are skipped, but the last digit is always written, so a zero group
      // prints as "0".
      if (digit != 0 || started || shift == 0) {
        out += kHex[digit];
        started = true;
      }
    }
  }
  if (mapped) {
    if (out.back() != ':') out += ':';
    out += std::to_string(a[12]) + "." + std::to_string(a[13]) + "." + std::to_string(a[14]) + "." +
           std::to_string(a[15]);
  }
  return out;
}

}  // namespace zq
