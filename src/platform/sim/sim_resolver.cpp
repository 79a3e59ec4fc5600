/*
 * Looks up IPv4 addresses in host byte order in the document's "hosts" section; dotted text is its
 * own answer and "localhost" has a fallback, and resolveIpv4 runs resolveIn on the live document.
 */
#include "platform/sim/sim_resolver.h"

#include "platform/iphelper.h"
#include "platform/sim/sim_json.h"

namespace zq {

namespace {

std::optional<std::uint32_t> dottedToHost(const std::string& text) {
  auto net = dottedToNetwork(text);
  if (!net) return std::nullopt;
  std::uint32_t n = *net;
  // Reverses the four bytes of the network-order value to give the a<<24 form the sim uses.
  return (n & 0xFF) << 24 | ((n >> 8) & 0xFF) << 16 | ((n >> 16) & 0xFF) << 8 | (n >> 24);
}

}  // namespace

std::string hostOrderToDotted(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

std::vector<std::uint32_t> SimHostResolver::resolveIn(const nlohmann::json& doc, const std::string& name) {
  if (auto self = dottedToHost(name)) return {*self};
  std::vector<std::uint32_t> out;
  auto hosts = doc.find("hosts");
  const nlohmann::json* entry = hosts == doc.end() ? nullptr : sim::findNoCase(*hosts, name);
  if (entry) {
    auto add = [&](const nlohmann::json& v) {
      if (!v.is_string()) return;
      if (auto a = dottedToHost(v.get<std::string>())) out.push_back(*a);
    };
    if (entry->is_array()) {
      for (const auto& v : *entry) add(v);
    } else {
      add(*entry);
    }
    // A listed name returns here even when none of its addresses parse, so a "hosts" entry
    // overrides the localhost fallback.
    return out;
  }
  if (sim::equalsNoCase(name, "localhost")) out.push_back(0x7F000001);
  return out;
}

std::vector<std::uint32_t> SimHostResolver::resolveIpv4(const std::string& ansiName) {
  std::vector<std::uint32_t> out;
  if (ansiName.empty()) return out;
  machine_.inspect([&](const nlohmann::json& doc) { out = resolveIn(doc, ansiName); });
  return out;
}

}  // namespace zq
