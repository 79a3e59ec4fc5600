/*
 * Checks on packed settings. loopbackValues takes the host from each of the five node and page
 * addresses with hostOf and tests it with isLoopbackHost. malformedRoutes tests the first two "|"
 * fields of each route entry with isDottedQuad. Both return the offending entries as "[section]
 * key=value" strings, and return an empty list when nothing is wrong.
 */
#include "core/deployment_check.h"

#include <algorithm>
#include <cctype>

namespace zq {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char, so bytes above 127 reach std::tolower as non-negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The host of "host:port", "[v6]:port", "scheme://host[:port]/path" or a bare host.
std::string_view hostOf(std::string_view address) {
  if (auto scheme = address.find("://"); scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
  address = address.substr(0, address.find_first_of("/?#"));
  if (auto at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
  // A bracketed IPv6 host keeps its brackets, so "[::1]:80" gives "[::1]". Without a closing
  // bracket, find gives npos, npos+1 wraps to 0, and the host is empty.
  if (address.starts_with('[')) return address.substr(0, address.find(']') + 1);
  // More than one colon without brackets: a bare IPv6 address, no port.
  if (std::count(address.begin(), address.end(), ':') > 1) return address;
  return address.substr(0, address.find(':'));
}

// Four numbers 0-255 separated by dots.
bool isDottedQuad(std::string_view text) {
  int parts = 0;
  while (true) {
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
      value = value * 10 + (text[digits] - '0');
      if (++digits > 3) return false;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    text.remove_prefix(digits);
    // The text must end exactly after the fourth part; ending after fewer parts fails.
    if (text.empty()) return parts == 4;
    if (text.front() != '.' || parts == 4) return false;
    text.remove_prefix(1);
  }
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  const std::string h = lower(host);
  // The "127." prefix alone is not enough; for example, "127.example.com" fails the dotted-quad
  // test.
  return h == "localhost" || h == "::1" || h == "[::1]" || (h.starts_with("127.") && isDottedQuad(h));
}

std::vector<std::string> loopbackValues(const DeploymentSettings& s) {
  const struct {
    const char* name;
    const std::string& value;
  } addresses[] = {{"[service] primary", s.primaryNode}, {"[service] fallback", s.fallbackNode},
                   {"[pages] banner", s.bannerPage},    {"[pages] shop", s.shopPage},
                   {"[pages] support", s.supportPage}};
  std::vector<std::string> found;
  for (const auto& a : addresses)
    if (isLoopbackHost(hostOf(a.value))) found.push_back(std::string(a.name) + "=" + a.value);
  return found;
}

std::vector<std::string> malformedRoutes(const IniDocument& routes) {
  std::vector<std::string> bad;
  for (const auto& section : routes.sections()) {
    for (const auto& [key, value] : section.entries) {
      // The client takes the first two "|"-separated fields and ignores the rest.
      const std::string_view v(value);
      const auto bar = v.find('|');
      // With no bar, the mask is empty and fails isDottedQuad, so a bare address is reported.
      const std::string_view mask = bar == std::string_view::npos ? "" : v.substr(bar + 1);
      // substr(0, npos) takes the whole text, so without a bar the destination is the full value.
      if (!isDottedQuad(v.substr(0, bar)) || !isDottedQuad(mask.substr(0, mask.find('|'))))
        bad.push_back("[" + section.name + "] " + key + "=" + value);
    }
  }
  return bad;
}

}  // namespace zq
