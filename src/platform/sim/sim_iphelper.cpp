/*
 * Serves routing, neighbour, address, adapter and interface-metric tables from the "network"
 * section of the machine document, and edits its IPv4 route list. Each table call checks
 * "iphlpapi_available" first and returns kIpHelperMissing when it is false. Routes are cached in
 * routes_ together with the document version they were read at. Edits go through patch, and the
 * cache is changed in place only when the version moves up by exactly one; otherwise the next read
 * rebuilds it. The sim helpers add and remove VPN rows tagged "ras_handle" and compute the IPv4
 * egress interface.
 */
#include "platform/sim/sim_iphelper.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/sim/sim_json.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

namespace {

// Missing or unparsable text reads as 0.
std::uint32_t addr(const json& j, const char* name) {
  return dottedToNetwork(stringOr(j, name, "")).value_or(0);
}

std::uint32_t u32(const json& j, const char* name, std::uint32_t fallback = 0) {
  return static_cast<std::uint32_t>(intOr(j, name, fallback));
}

// Ascending by destination as the system sorts: by the address read as a
// big-endian number.
std::uint32_t sortKey(std::uint32_t network) {
  // Reverses the byte order, moving the low byte to the top. Example: 0x0100000A becomes
  // 0x0A000001.
  return (network & 0xFF) << 24 | ((network >> 8) & 0xFF) << 16 | ((network >> 16) & 0xFF) << 8 | (network >> 24);
}

const json* network(const json& doc) {
  auto it = doc.find("network");
  return it == doc.end() || !it->is_object() ? nullptr : &*it;
}

bool available(const json& doc) {
  const json* n = network(doc);
  // A document with no "network" section counts as available; only an explicit false disables the
  // calls.
  return !n || boolOr(*n, "iphlpapi_available", true);
}

const json& list(const json* n, const char* name) {
  static const json empty = json::array();
  if (!n) return empty;
  auto it = n->find(name);
  return it == n->end() || !it->is_array() ? empty : *it;
}

// The interface's metric: "metric" of its adapter, else of an address row on
// it; 0 when neither says (routes are then never below it).
std::optional<std::uint32_t> interfaceMetricOf(const json& doc, std::uint32_t ifIndex) {
  const json* n = network(doc);
  // Adapters are searched before address rows, and the first row on the interface decides, even
  // when it has no "metric".
  for (const char* table : {"adapters", "addresses"}) {
    for (const auto& a : list(n, table)) {
      if (u32(a, "if_index") == ifIndex) return u32(a, "metric", 0);
    }
  }
  return std::nullopt;
}

bool interfaceExists(const json& doc, std::uint32_t ifIndex) {
  const json* n = network(doc);
  for (const auto& a : list(n, "addresses")) {
    if (u32(a, "if_index") == ifIndex) return true;
  }
  for (const auto& a : list(n, "adapters")) {
    if (u32(a, "if_index") == ifIndex) return true;
  }
  return false;
}

std::vector<std::string> strings(const json& j, const char* name) {
  std::vector<std::string> out;
  auto it = j.find(name);
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& s : *it) {
    if (s.is_string()) out.push_back(s.get<std::string>());
  }
  return out;
}

}  // namespace

// Absent fields take defaults: type 4, proto 3, metric1 1, and metric2 to metric5 0xFFFFFFFF.
IpForwardRow SimIpHelper::routeFromJson(const json& j) {
  IpForwardRow r;
  r.dest = addr(j, "dest");
  r.mask = addr(j, "mask");
  r.policy = u32(j, "policy");
  r.nextHop = addr(j, "next_hop");
  r.ifIndex = u32(j, "if_index");
  r.type = u32(j, "type", 4);
  r.proto = u32(j, "proto", 3);
  r.age = u32(j, "age");
  r.nextHopAS = u32(j, "next_hop_as");
  r.metric1 = u32(j, "metric1", 1);
  r.metric2 = u32(j, "metric2", 0xFFFFFFFF);
  r.metric3 = u32(j, "metric3", 0xFFFFFFFF);
  r.metric4 = u32(j, "metric4", 0xFFFFFFFF);
  r.metric5 = u32(j, "metric5", 0xFFFFFFFF);
  return r;
}

// Writes only these fields, so extra keys such as "ras_handle" do not survive a trip through
// routeFromJson.
json SimIpHelper::routeToJson(const IpForwardRow& r) {
  return json{{"dest", networkToDotted(r.dest)}, {"mask", networkToDotted(r.mask)}, {"policy", r.policy},
              {"next_hop", networkToDotted(r.nextHop)}, {"if_index", r.ifIndex}, {"type", r.type},
              {"proto", r.proto}, {"age", r.age}, {"next_hop_as", r.nextHopAS}, {"metric1", r.metric1},
              {"metric2", r.metric2}, {"metric3", r.metric3}, {"metric4", r.metric4}, {"metric5", r.metric5}};
}

void SimIpHelper::refreshRoutes(const json& doc, std::uint64_t version) {
  // Rebuilds only when the document version has changed since the last read. Every caller holds
  // routesMutex_ because routes_ and routesVersion_ are shared.
  if (routesVersion_ == version) return;
  routes_.clear();
  for (const auto& r : list(network(doc), "routes")) routes_.push_back(routeFromJson(r));
  routesVersion_ = version;
}

namespace {

// Rows equal in destination, mask, next hop and interface are the same route, whatever their
// metrics.
bool sameKey(const IpForwardRow& a, const IpForwardRow& b) {
  return a.dest == b.dest && a.mask == b.mask && a.nextHop == b.nextHop && a.ifIndex == b.ifIndex;
}

bool hasRoutesArray(const json& doc) {
  const json* n = network(doc);
  if (!n) return false;
  auto it = n->find("routes");
  return it != n->end() && it->is_array();
}

}  // namespace

int SimIpHelper::forwardTable(std::vector<IpForwardRow>& out, bool sorted) {
  int rc = 0;
  out.clear();
  {
    std::lock_guard lock(routesMutex_);
    machine_.inspectVersion([&](const json& doc, std::uint64_t version) {
      if (!available(doc)) {
        rc = kIpHelperMissing;
        return;
      }
      refreshRoutes(doc, version);
      out = routes_;
    });
  }
  if (sorted) {
    // A stable sort keeps document order among rows with equal destinations.
    std::stable_sort(out.begin(), out.end(), [](const IpForwardRow& a, const IpForwardRow& b) {
      return sortKey(a.dest) < sortKey(b.dest);
    });
  }
  return rc;
}

int SimIpHelper::createForwardEntry(const IpForwardRow& row) {
  std::lock_guard lock(routesMutex_);
  int rc = 0;
  bool wholeRewrite = false;
  try {
    // The callback returns the edit as a JSON Patch list; a rejection sets rc and returns an empty
    // value instead.
    const std::uint64_t after = machine_.patch([&](const json& doc, std::uint64_t version) {
      if (!available(doc)) {
        rc = kIpHelperMissing;
        return json();
      }
      // Only routes whose protocol is kRouteProtoNetMgmt are accepted.
      if (row.proto != kRouteProtoNetMgmt) {
        rc = kErrorInvalidParameter;
        return json();
      }
      if (!interfaceExists(doc, row.ifIndex)) {
        rc = kErrorInvalidParameter;
        return json();
      }
      // As from Windows Vista on: metric1 counts the interface metric in.
      if (row.metric1 < interfaceMetricOf(doc, row.ifIndex).value_or(0)) {
        rc = kErrorInvalidParameter;
        return json();
      }
      refreshRoutes(doc, version);
      for (const auto& existing : routes_) {
        if (sameKey(existing, row)) {
          rc = kErrorObjectAlreadyExists;
          return json();
        }
      }
      // Appending at "/-" needs the array to exist, so a missing array is built through a
      // whole-document update.
      if (!hasRoutesArray(doc)) {
        wholeRewrite = true;
        return json();
      }
      return json::array({{{"op", "add"}, {"path", "/network/routes/-"}, {"value", routeToJson(row)}}});
    });
    if (rc) return rc;
    if (wholeRewrite) {
      // This path leaves the cache as it was; the version check rebuilds it on the next read.
      machine_.update([&](json& doc) { arraySection(section(doc, "network"), "routes").push_back(routeToJson(row)); });
      return 0;
    }
    // A single version step means no other change came between the read and this patch, so
    // appending the row keeps the cache in step. After any other step, the next refresh rereads
    // the document.
    if (after == routesVersion_ + 1) {
      routes_.push_back(row);
      routesVersion_ = after;
    }
  } catch (const SimMachineError&) {
    // Any SimMachineError maps to 1.
    return 1;
  }
  return 0;
}

int SimIpHelper::deleteForwardEntry(const IpForwardRow& row) {
  std::lock_guard lock(routesMutex_);
  int rc = kErrorNotFound;
  std::size_t removed = 0;
  try {
    const std::uint64_t after = machine_.patch([&](const json& doc, std::uint64_t version) {
      if (!available(doc)) {
        rc = kIpHelperMissing;
        return json();
      }
      refreshRoutes(doc, version);
      // The system identifies the route by destination, mask, next hop and interface.
      for (std::size_t i = 0; i < routes_.size(); ++i) {
        if (sameKey(routes_[i], row)) {
          rc = 0;
          removed = i;
          // Index i in the cache is the same array position in the document, because refreshRoutes
          // has just read this exact version.
          return json::array({{{"op", "remove"}, {"path", "/network/routes/" + std::to_string(i)}}});
        }
      }
      return json();
    });
    // Same one-step rule as createForwardEntry: the cached row at the removed index is dropped
    // only when the cache was current.
    if (rc == 0 && after == routesVersion_ + 1) {
      routes_.erase(routes_.begin() + static_cast<std::ptrdiff_t>(removed));
      routesVersion_ = after;
    }
  } catch (const SimMachineError&) {
    return 1;
  }
  return rc;
}

int SimIpHelper::neighbourTable(std::vector<IpNetRow>& out, bool sorted) {
  int rc = 0;
  out.clear();
  machine_.inspect([&](const json& doc) {
    if (!available(doc)) {
      rc = kIpHelperMissing;
      return;
    }
    for (const auto& a : list(network(doc), "arp")) {
      IpNetRow row;
      row.ifIndex = u32(a, "if_index");
      row.addr = addr(a, "addr");
      // An absent "type" becomes 3; a "mac" that is not hex gives an empty physical address.
      row.type = u32(a, "type", 3);
      std::string mac = stringOr(a, "mac", "");
      row.physAddr = fromHex(mac).value_or(std::vector<std::uint8_t>{});
      out.push_back(row);
    }
  });
  if (sorted) {
    std::stable_sort(out.begin(), out.end(),
                     [](const IpNetRow& a, const IpNetRow& b) { return sortKey(a.addr) < sortKey(b.addr); });
  }
  return rc;
}

int SimIpHelper::addressTable(std::vector<IpAddrRow>& out, bool sorted) {
  int rc = 0;
  out.clear();
  machine_.inspect([&](const json& doc) {
    if (!available(doc)) {
      rc = kIpHelperMissing;
      return;
    }
    for (const auto& a : list(network(doc), "addresses")) {
      IpAddrRow row;
      row.addr = addr(a, "addr");
      row.ifIndex = u32(a, "if_index");
      row.mask = addr(a, "mask");
      out.push_back(row);
    }
  });
  if (sorted) {
    std::stable_sort(out.begin(), out.end(),
                     [](const IpAddrRow& a, const IpAddrRow& b) { return sortKey(a.addr) < sortKey(b.addr); });
  }
  return rc;
}

int SimIpHelper::interfaceMetric(std::uint32_t ifIndex, std::uint32_t& metric) {
  // On any non-zero rc, metric is left as the caller passed it.
  int rc = 0;
  machine_.inspect([&](const json& doc) {
    if (!available(doc)) {
      rc = kIpHelperMissing;
      return;
    }
    const auto found = interfaceMetricOf(doc, ifIndex);
    if (!found) {
      rc = kErrorNotFound;
      return;
    }
    metric = *found;
  });
  return rc;
}

int SimIpHelper::adapters(std::vector<AdapterInfo>& out) {
  int rc = 0;
  out.clear();
  machine_.inspect([&](const json& doc) {
    if (!available(doc)) {
      rc = kIpHelperMissing;
      return;
    }
    for (const auto& a : list(network(doc), "adapters")) {
      AdapterInfo info;
      info.name = stringOr(a, "name", "");
      info.description = stringOr(a, "description", "");
      info.ifIndex = u32(a, "if_index");
      // An absent "if_type" becomes 6.
      info.ifType = u32(a, "if_type", 6);
      if (auto addrs = a.find("addresses"); addrs != a.end() && addrs->is_array()) {
        for (const auto& x : *addrs) info.addresses.push_back({stringOr(x, "address", ""), stringOr(x, "mask", "")});
      }
      info.gateways = strings(a, "gateways");
      info.dnsServers = strings(a, "dns");
      // IPv6 addresses come from the separate "addresses6" list, matched by interface index; rows
      // without "length" count as /128.
      for (const auto& x : list(network(doc), "addresses6")) {
        if (u32(x, "if_index") == info.ifIndex)
          info.addresses6.push_back({stringOr(x, "addr", ""), static_cast<int>(u32(x, "length", 128))});
      }
      out.push_back(info);
    }
  });
  return rc;
}

namespace sim {

void addVpnInterface(json& doc, std::uint32_t handle, const std::string& clientIp, const std::string& serverAddress,
                     const std::string& deviceName, bool defaultGateway) {
  json& net = section(doc, "network");
  // Example: handle 4242 gives interface 100 + 242 = 342. Handles equal modulo 1000 get the same
  // index.
  std::uint32_t ifIndex = 100 + handle % 1000;
  // The route to the server keeps going through the LAN's default gateway.
  std::string lanGateway;
  std::uint32_t lanIf = 0;
  // The first default route that carries no "ras_handle" supplies the LAN gateway and its
  // interface.
  for (const auto& r : arraySection(net, "routes")) {
    if (stringOr(r, "dest", "") == "0.0.0.0" && !r.contains("ras_handle")) {
      lanGateway = stringOr(r, "next_hop", "");
      lanIf = u32(r, "if_index");
      break;
    }
  }
  char guid[64];
  // The adapter name is a fixed braced pattern ending in the handle as eight hex digits.
  std::snprintf(guid, sizeof guid, "{7A3C0F10-5E2B-4C11-9D0E-0000%08X}", handle);
  arraySection(net, "addresses").push_back(
      json{{"addr", clientIp}, {"if_index", ifIndex}, {"mask", "255.255.255.255"}, {"ras_handle", handle}});
  const auto ras = doc.find("ras");
  // The interface metric comes from "ras.vpn_interface_metric", and is 0 when that is absent.
  const std::uint32_t metric =
      ras != doc.end() && ras->is_object() ? static_cast<std::uint32_t>(intOr(*ras, "vpn_interface_metric", 0)) : 0;
  arraySection(net, "adapters").push_back(json{{"name", guid},
                                               {"description", deviceName},
                                               {"if_index", ifIndex},
                                               {"if_type", kIfTypePpp},
                                               {"metric", metric},
                                               {"addresses", json::array({json{{"address", clientIp}, {"mask", "255.255.255.255"}}})},
                                               {"gateways", json::array()},
                                               {"dns", json::array()},
                                               {"ras_handle", handle}});
  json& routes = arraySection(net, "routes");
  // No server host route is added when there is no LAN default route or no server address.
  if (!lanGateway.empty() && !serverAddress.empty()) {
    // Going through routeFromJson and then routeToJson fills every field with its default.
    // "ras_handle" is set afterwards because routeToJson drops extra keys.
    json host = SimIpHelper::routeToJson(SimIpHelper::routeFromJson(json{{"dest", serverAddress}, {"mask", "255.255.255.255"},
                                               {"next_hop", lanGateway}, {"if_index", lanIf}, {"type", 4}, {"proto", 3},
                                               {"metric1", 1}}));
    host["ras_handle"] = handle;
    routes.push_back(host);
  }
  // The next hop is the client address itself, which onLink in routeEgress accepts as on the link.
  if (defaultGateway) {
    json def = SimIpHelper::routeToJson(SimIpHelper::routeFromJson(json{{"dest", "0.0.0.0"}, {"mask", "0.0.0.0"}, {"next_hop", clientIp},
                                              {"if_index", ifIndex}, {"type", 3}, {"proto", 3}, {"metric1", 1}}));
    def["ras_handle"] = handle;
    routes.push_back(def);
  }
}

std::optional<std::uint32_t> routeEgress(const json& doc, std::uint32_t target) {
  const json* n = network(doc);
  const json& addresses = list(n, "addresses");
  auto hasAddress = [&](std::uint32_t ifIndex) {
    for (const auto& a : addresses)
      if (u32(a, "if_index") == ifIndex) return true;
    return false;
  };
  auto onLink = [&](std::uint32_t ifIndex, std::uint32_t hop) {
    for (const auto& a : addresses) {
      if (u32(a, "if_index") != ifIndex) continue;
      const std::uint32_t own = addr(a, "addr"), mask = addr(a, "mask");
      if (hop == 0 || hop == own || (hop & mask) == (own & mask)) return true;  // 0.0.0.0: on-link
    }
    return false;
  };
  const json* best = nullptr;
  int bestPrefix = -1;
  std::uint32_t bestMetric = 0;
  for (const auto& r : list(n, "routes")) {
    const std::uint32_t mask = addr(r, "mask");
    if ((target & mask) != (addr(r, "dest") & mask) || !hasAddress(u32(r, "if_index"))) continue;
    // The prefix length is the count of set mask bits, whether or not they are contiguous.
    const int prefix = __builtin_popcount(mask);
    const std::uint32_t metric = u32(r, "metric1");
    if (prefix > bestPrefix || (prefix == bestPrefix && metric < bestMetric)) {
      best = &r;
      bestPrefix = prefix;
      bestMetric = metric;
    }
  }
  if (!best || !onLink(u32(*best, "if_index"), addr(*best, "next_hop"))) return std::nullopt;
  return u32(*best, "if_index");
}

bool reachable(const json& doc, const std::string& address) {
  const json& addresses = list(network(doc), "addresses");
  // Without an address of its own (only the rows of connected lines) the
  // machine models no network: everything is reached.
  if (std::none_of(addresses.begin(), addresses.end(), [](const json& a) { return !a.contains("ras_handle"); }))
    return true;
  // Address text that does not parse as dotted IPv4 is unreachable.
  const auto target = dottedToNetwork(address);
  return target && routeEgress(doc, *target).has_value();
}

std::uint32_t interfaceMetricIn(const json& doc, std::uint32_t ifIndex) {
  return interfaceMetricOf(doc, ifIndex).value_or(0);
}

void removeVpnInterface(json& doc, std::uint32_t handle) {
  auto net = doc.find("network");
  if (net == doc.end() || !net->is_object()) return;
  // Only rows whose "ras_handle" equals this handle are removed from the three lists; rows without
  // one stay.
  for (const char* name : {"addresses", "adapters", "routes"}) {
    auto it = net->find(name);
    if (it == net->end() || !it->is_array()) continue;
    json kept = json::array();
    for (auto& row : *it) {
      if (intOr(row, "ras_handle", -1) != static_cast<std::int64_t>(handle)) kept.push_back(row);
    }
    *it = kept;
  }
}

}  // namespace sim

}  // namespace zq
