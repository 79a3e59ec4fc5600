/*
 * Loads the route-set file into an IniDocument after turning its bytes into UTF-8, and walks one
 * section's values by position. load reads and decodes, textOf picks the encoding, pathBeside
 * places the file beside the deployment settings, and forEachValue finds its section without
 * regard to ASCII case.
 */
#include "netconfig/route_store.h"

#include <unordered_map>

#include "platform/text_file.h"

namespace zq {

namespace {
// Lowers only A to Z and ignores the locale, so UTF-8 bytes pass through unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

RouteStore RouteStore::load(const std::string& path, const CodePageToUtf8& toUtf8) {
  auto bytes = readTextFile(path);
  if (!bytes) return {};
  return RouteStore(IniDocument::parse(textOf(*bytes, toUtf8)));
}

std::string RouteStore::textOf(std::string_view bytes, const CodePageToUtf8& toUtf8) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) return std::string(bytes.substr(kUtf8Mark.size()));
  return toUtf8 ? toUtf8(bytes) : std::string(bytes);
}

std::string RouteStore::pathBeside(const std::string& deploymentPath) {
  auto slash = deploymentPath.find_last_of("/\\");
  // With no slash or backslash the result is the bare name; "C:\app\deploy.ini" gives
  // "C:\app\routes.ini".
  return (slash == std::string::npos ? std::string() : deploymentPath.substr(0, slash + 1)) + "routes.ini";
}

void RouteStore::forEachValue(std::string_view section, std::size_t limit,
                              const std::function<void(std::size_t, const std::string&)>& visit) const {
  for (const auto& s : document_.sections()) {
    if (s.name.size() != section.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < section.size() && same; ++i) {
      same = lower(s.name[i]) == lower(section[i]);
    }
    if (!same) continue;
    // A repeated key reads the value of its first occurrence, as a lookup by name does.
    std::unordered_map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < s.entries.size() && i < limit; ++i) {
      std::string key = s.entries[i].first;
      for (char& c : key) c = lower(c);
      // The visit index stays i, so keys "a", "b", "A" visit (0, a's value), (1, b's value), (2,
      // a's value).
      auto [at, added] = first.emplace(std::move(key), i);
      visit(i, s.entries[at->second].second);
    }
    return;
  }
}

}  // namespace zq
