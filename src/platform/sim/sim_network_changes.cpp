/*
 * Applies network events to the machine document as edits of its "network" section, and of its
 * dial-up lines through dropLine. Small helpers find the LAN adapter row on an interface, split
 * tables with takeRows and build default-route and neighbour rows. moveNetwork and adapterDown
 * first drop the dial-up lines whose server is routed through the interface, then look the adapter
 * up again. adapterDown parks the removed rows under the adapter's "down" key, and adapterUp
 * appends them back. restoreDefaultRoute and routerAdvertisement then add the default routes only
 * when they are missing, so calling them again changes nothing.
 */
#include "platform/sim/sim_network_changes.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <stdexcept>

#include "platform/iphelper.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_ipv6.h"
#include "platform/sim/sim_json.h"
#include "platform/sim/sim_ras.h"

namespace zq::sim {

using nlohmann::json;

namespace {

constexpr const char* kAnyAddress = "0.0.0.0";

// Whatever intOr returns is converted to uint32, so a value outside that range wraps modulo 2^32.
std::uint32_t u32(const json& j, const char* name, std::uint32_t fallback = 0) {
  return static_cast<std::uint32_t>(intOr(j, name, fallback));
}

// A row without "if_index" reads as interface 0.
bool onInterface(const json& row, std::uint32_t ifIndex) { return u32(row, "if_index") == ifIndex; }
// Dial-up rows share the LAN tables and are told apart only by having a "ras_handle" key, whatever
// its value.
bool isLineRow(const json& row) { return row.contains("ras_handle"); }

// Callers check every text argument with this before touching the document, so a bad argument
// throws std::invalid_argument while the document is still unchanged; `what` names the argument in
// the message.
std::uint32_t requireAddress(const std::string& dotted, const char* what) {
  auto value = dottedToNetwork(dotted);
  if (!value) throw std::invalid_argument(std::string(what) + " \"" + dotted + "\" is not a dotted address");
  return *value;
}

// The LAN adapter (not a dial-up line's) on `ifIndex`; throws when there is none.
json& adapterOn(json& doc, std::uint32_t ifIndex) {
  // Takes the first match in table order, skipping dial-up rows that carry the same interface
  // index.
  for (auto& a : arraySection(section(doc, "network"), "adapters")) {
    if (onInterface(a, ifIndex) && !isLineRow(a)) return a;
  }
  throw std::invalid_argument("no adapter on interface " + std::to_string(ifIndex));
}

// The key's presence alone marks the adapter as down; its value holds the rows adapterUp restores.
bool isDown(const json& adapter) { return adapter.contains("down"); }

// Returns an empty string when "gateways" is missing, empty or not an array of strings; callers
// treat that as "no gateway".
std::string firstGateway(const json& adapter) {
  auto g = adapter.find("gateways");
  if (g == adapter.end() || !g->is_array() || g->empty() || !(*g)[0].is_string()) return {};
  return (*g)[0].get<std::string>();
}

// Removes the rows of a table the predicate picks; returns them.
template <typename Pick>
json takeRows(json& table, Pick pick) {
  // Keeps the relative order of both parts: picking b from [a, b, c] leaves the table [a, c] and
  // returns [b].
  json kept = json::array(), taken = json::array();
  for (auto& row : table) (pick(row) ? taken : kept).push_back(row);
  table = std::move(kept);
  return taken;
}

bool isDefaultRoute(const json& r) {
  return stringOr(r, "dest", "") == kAnyAddress && stringOr(r, "mask", "") == kAnyAddress;
}

json defaultRoute(const std::string& gateway, std::uint32_t ifIndex, std::uint32_t metric) {
  // Parsing and re-serialising the row through SimIpHelper gives it the same fields and form as
  // the routes the simulated IP helper writes.
  return SimIpHelper::routeToJson(SimIpHelper::routeFromJson(json{{"dest", kAnyAddress},
                                                                  {"mask", kAnyAddress},
                                                                  {"next_hop", gateway},
                                                                  {"if_index", ifIndex},
                                                                  {"type", 4},
                                                                  {"proto", kRouteProtoNetMgmt},
                                                                  {"metric1", metric}}));
}

// A neighbour row; the hardware address is made from the IP address, so the
// same gateway always has the same one.
json neighbourRow(const std::string& address, std::uint32_t ifIndex) {
  const std::uint32_t a = requireAddress(address, "gateway");
  char mac[32];
  // The four bytes of the address, low byte first, follow a fixed "02-00" prefix, so the hardware
  // address depends only on the gateway's IP address.
  std::snprintf(mac, sizeof mac, "02-00-%02x-%02x-%02x-%02x", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF, a >> 24);
  return json{{"if_index", ifIndex}, {"addr", address}, {"mac", mac}, {"type", 3}};
}

bool dropLinesThrough(json& doc, std::uint32_t ifIndex, DropTime at) {
  bool changed = false;
  // A line with no server address is never dropped here; the others are matched by the LAN route
  // that interfaceToward picks for their server.
  for (const auto& line : connectedLines(doc)) {
    if (!line.server.empty() && interfaceToward(doc, line.server) == ifIndex)
      changed |= dropLine(doc, line.handle, at.tickMs, at.wallMs);
  }
  return changed;
}

std::string subnetOf(std::uint32_t address, std::uint32_t mask) { return networkToDotted(address & mask); }

constexpr std::uint32_t kRouterAdvertisedMetric = 256;  // the metric Windows gives routes from an advertisement

// The table of the network section, or null when the document has none (an
// IPv4-only machine keeps no empty IPv6 tables).
json* existingTable(json& doc, const char* name) {
  auto net = doc.find("network");
  if (net == doc.end() || !net->is_object()) return nullptr;
  auto it = net->find(name);
  return it == net->end() || !it->is_array() ? nullptr : &*it;
}

bool hasIpv6Address(json& doc, std::uint32_t ifIndex) {
  const json* rows = existingTable(doc, "addresses6");
  // False when the document has no "addresses6" table at all.
  return rows && std::any_of(rows->begin(), rows->end(), [&](const json& r) { return onInterface(r, ifIndex); });
}

std::string firstIpv6Gateway(const json& adapter) {
  auto g = adapter.find("gateways6");
  if (g == adapter.end() || !g->is_array() || g->empty() || !(*g)[0].is_string()) return {};
  return (*g)[0].get<std::string>();
}

bool isIpv6DefaultRoute(const json& r) {
  // An unparsable prefix never counts, and a row without "length" reads as -1, so only "::" with
  // length 0 is a default route.
  return parseIpv6(stringOr(r, "prefix", "")) == Ipv6Address{} && intOr(r, "length", -1) == 0;
}

// A row with no "next_hop" counts as on-link, because the fallback text is "::".
bool isIpv6OnLinkRoute(const json& r) { return parseIpv6(stringOr(r, "next_hop", "::")) == Ipv6Address{}; }

// Appends the kept rows under `from` to the network's `to` table.
void putBack(json& doc, const json& kept, const char* from, const char* to) {
  auto rows = kept.find(from);
  // Nothing is written when nothing was kept, so adapterUp adds no empty IPv6 tables.
  if (rows == kept.end() || !rows->is_array()) return;
  json& table = arraySection(section(doc, "network"), to);
  for (const auto& row : *rows) table.push_back(row);
}

}  // namespace

bool restoreDefaultRoute(json& doc, std::uint32_t ifIndex) {
  json& adapter = adapterOn(doc, ifIndex);
  const std::string gateway = firstGateway(adapter);
  // Reads the adapter first, so an unknown interface throws even when nothing would change.
  if (isDown(adapter) || gateway.empty()) return false;
  json& routes = arraySection(section(doc, "network"), "routes");
  for (const auto& r : routes) {
    // Only a default route through this same gateway blocks the add; a default route through
    // another gateway on the interface stays, and the new one is added beside it.
    if (isDefaultRoute(r) && onInterface(r, ifIndex) && stringOr(r, "next_hop", "") == gateway) return false;
  }
  routes.push_back(defaultRoute(gateway, ifIndex, interfaceMetricIn(doc, ifIndex)));
  return true;
}

bool moveNetwork(json& doc, std::uint32_t ifIndex, const std::string& address, const std::string& mask,
                 const std::string& gateway, const std::vector<std::string>& dns, DropTime at) {
  // All addresses are checked before the adapter is looked up. The new address and mask are kept
  // as numbers to compute the new subnet row below.
  const std::uint32_t newAddr = requireAddress(address, "address");
  const std::uint32_t newMask = requireAddress(mask, "mask");
  requireAddress(gateway, "gateway");
  for (const auto& d : dns) requireAddress(d, "DNS server");
  json& adapter = adapterOn(doc, ifIndex);
  if (isDown(adapter)) throw std::invalid_argument("interface " + std::to_string(ifIndex) + " is down");
  // The old gateway, first address and mask are read before they are overwritten. They are used
  // later to find the neighbour row, the default route and the on-link routes to replace.
  const std::string oldGateway = firstGateway(adapter);
  std::string oldAddress, oldMask;
  if (auto a = adapter.find("addresses"); a != adapter.end() && a->is_array() && !a->empty()) {
    oldAddress = stringOr((*a)[0], "address", "");
    oldMask = stringOr((*a)[0], "mask", "");
  }

  // Runs before the routes change, because interfaceToward has to see the old routes to find the
  // lines behind this interface.
  dropLinesThrough(doc, ifIndex, at);
  json& net = section(doc, "network");
  json& adapterNow = adapterOn(doc, ifIndex);  // dropping a line rewrote the adapter table
  adapterNow["addresses"] = json::array({json{{"address", address}, {"mask", mask}}});
  adapterNow["gateways"] = json::array({gateway});
  adapterNow["dns"] = dns;

  json& rows = arraySection(net, "addresses");
  json kept = json::array();
  bool placed = false;
  // The first LAN address row on the interface is edited in place, keeping its other fields.
  // Further rows on it are dropped, and dial-up rows stay. Example: [A(if 2), B(if 2), L(if 2,
  // line)] becomes [A', L]. With no such row, a new one goes at the end.
  for (auto& row : rows) {
    if (!onInterface(row, ifIndex) || isLineRow(row)) {
      kept.push_back(row);
    } else if (!placed) {
      row["addr"] = address;
      row["mask"] = mask;
      kept.push_back(row);
      placed = true;
    }
  }
  if (!placed) kept.push_back(json{{"addr", address}, {"if_index", ifIndex}, {"mask", mask}});
  rows = std::move(kept);

  json& arp = arraySection(net, "arp");
  // When the adapter had no gateway, oldGateway is empty and only neighbour rows without an "addr"
  // match.
  takeRows(arp, [&](const json& r) { return onInterface(r, ifIndex) && stringOr(r, "addr", "") == oldGateway; });
  arp.push_back(neighbourRow(gateway, ifIndex));

  json& routes = arraySection(net, "routes");
  // Only default routes through the old gateway go. Other routes through it stay.
  takeRows(routes, [&](const json& r) {
    return isDefaultRoute(r) && onInterface(r, ifIndex) && !isLineRow(r) && stringOr(r, "next_hop", "") == oldGateway;
  });
  // The system's on-link rows (next hop its own address) follow the address.
  const auto oldA = dottedToNetwork(oldAddress), oldM = dottedToNetwork(oldMask);
  for (auto& r : routes) {
    // Only rows whose next hop is the old address are rewritten: the host row has its dest moved,
    // and the subnet row gets the new subnet and mask.
    if (oldAddress.empty() || !onInterface(r, ifIndex) || stringOr(r, "next_hop", "") != oldAddress) continue;
    r["next_hop"] = address;
    const std::string dest = stringOr(r, "dest", "");
    if (dest == oldAddress) r["dest"] = address;
    if (oldA && oldM && dest == subnetOf(*oldA, *oldM) && stringOr(r, "mask", "") == oldMask) {
      r["dest"] = subnetOf(newAddr, newMask);
      r["mask"] = mask;
    }
  }
  // Added without checking, since the scan above removed the old default route. When the gateway
  // is unchanged, that route is removed and then added again.
  routes.push_back(defaultRoute(gateway, ifIndex, interfaceMetricIn(doc, ifIndex)));
  // Its result is ignored: the move counts as a change either way.
  routerAdvertisement(doc, ifIndex);
  return true;
}

bool routerAdvertisement(json& doc, std::uint32_t ifIndex) {
  const json& adapter = adapterOn(doc, ifIndex);
  const std::string router = firstIpv6Gateway(adapter);
  const auto routerAddress = parseIpv6(router);
  // The router text must parse as IPv6, and the interface needs at least one "addresses6" row.
  if (isDown(adapter) || !routerAddress || !hasIpv6Address(doc, ifIndex)) return false;
  if (const json* routes = existingTable(doc, "routes6")) {
    for (const auto& r : *routes) {
      // Routers are compared as parsed addresses, so different spellings of the same address
      // match.
      if (isIpv6DefaultRoute(r) && onInterface(r, ifIndex) && parseIpv6(stringOr(r, "next_hop", "")) == routerAddress)
        return false;
    }
  }
  arraySection(section(doc, "network"), "routes6")
      .push_back(json{{"prefix", "::"}, {"length", 0}, {"next_hop", router}, {"if_index", ifIndex},
                      {"metric", kRouterAdvertisedMetric}, {"from_ra", true}});
  return true;
}

bool addNetwork(json& doc, const NetworkSpec& n) {
  requireAddress(n.address, "address");
  requireAddress(n.mask, "mask");
  requireAddress(n.gateway, "gateway");
  for (const auto& d : n.dns) requireAddress(d, "DNS server");
  json& net = section(doc, "network");
  // Any row on the index blocks the add, dial-up rows included.
  for (const char* table : {"adapters", "addresses"}) {
    for (const auto& row : arraySection(net, table)) {
      if (onInterface(row, n.ifIndex))
        throw std::invalid_argument("interface " + std::to_string(n.ifIndex) + " is there already");
    }
  }
  char guid[64];
  // "%08X" renders the index as eight hex digits, so index 12 ends the GUID with "0000000C".
  std::snprintf(guid, sizeof guid, "{5B1F3E20-8C4D-4A6B-9E0F-0000%08X}", n.ifIndex);
  arraySection(net, "adapters")
      .push_back(json{{"name", n.name.empty() ? std::string(guid) : n.name},
                      {"description", n.description.empty() ? std::string("Wireless Network Adapter") : n.description},
                      {"if_index", n.ifIndex},
                      {"if_type", n.ifType},
                      {"metric", n.metric},
                      {"addresses", json::array({json{{"address", n.address}, {"mask", n.mask}}})},
                      {"gateways", json::array({n.gateway})},
                      {"dns", n.dns}});
  arraySection(net, "addresses").push_back(json{{"addr", n.address}, {"if_index", n.ifIndex}, {"mask", n.mask}});
  arraySection(net, "arp").push_back(neighbourRow(n.gateway, n.ifIndex));
  // n.metric serves both as the adapter's metric and as the default route's metric1.
  arraySection(net, "routes").push_back(defaultRoute(n.gateway, n.ifIndex, n.metric));
  return true;
}

bool adapterDown(json& doc, std::uint32_t ifIndex, DropTime at) {
  // Already down returns false without touching anything, so a second "down" cannot overwrite the
  // parked rows.
  if (isDown(adapterOn(doc, ifIndex))) return false;
  // Lines are dropped before any route goes, because interfaceToward needs the routes to find
  // them.
  dropLinesThrough(doc, ifIndex, at);
  json& net = section(doc, "network");
  json& adapter = adapterOn(doc, ifIndex);
  auto mine = [&](const json& r) { return onInterface(r, ifIndex) && !isLineRow(r); };
  // The adapter's arrays are copied here, before they are emptied below.
  json kept{{"addresses", adapter.value("addresses", json::array())},
            {"gateways", adapter.value("gateways", json::array())},
            {"address_rows", takeRows(arraySection(net, "addresses"), mine)},
            {"arp", takeRows(arraySection(net, "arp"), mine)}};
  std::vector<std::string> own;
  for (const auto& row : kept["address_rows"]) own.push_back(stringOr(row, "addr", ""));
  // Every route on the interface goes, dial-up rows on the same index included. Only the on-link
  // subset is parked; default and program-added routes are discarded, and restoreDefaultRoute
  // rebuilds the default route later.
  json gone = takeRows(arraySection(net, "routes"), [&](const json& r) { return onInterface(r, ifIndex); });
  // The system's on-link rows (next hop its own address) come back with the address.
  kept["on_link_routes"] = takeRows(gone, [&](const json& r) {
    return !isLineRow(r) && std::find(own.begin(), own.end(), stringOr(r, "next_hop", "")) != own.end();
  });
  // IPv6: the address rows go, and every route on the interface; the system's
  // on-link rows come back with the adapter, the default route with the next
  // advertisement.
  if (json* rows6 = existingTable(doc, "addresses6")) {
    json taken = takeRows(*rows6, mine);
    // An IPv6 key is stored only when rows were taken, so putBack leaves IPv4-only documents as
    // they are.
    if (!taken.empty()) kept["address6_rows"] = std::move(taken);
  }
  if (json* routes6 = existingTable(doc, "routes6")) {
    json gone6 = takeRows(*routes6, [&](const json& r) { return onInterface(r, ifIndex); });
    json onLink6 = takeRows(gone6, [](const json& r) { return !isLineRow(r) && isIpv6OnLinkRoute(r); });
    if (!onLink6.empty()) kept["on_link_routes6"] = std::move(onLink6);
  }
  adapter["addresses"] = json::array();
  adapter["gateways"] = json::array();
  // Set last: until here, isDown is still false for this adapter.
  adapter["down"] = std::move(kept);
  return true;
}

bool adapterUp(json& doc, std::uint32_t ifIndex) {
  json& adapter = adapterOn(doc, ifIndex);
  // On an up adapter, both helpers run before their results are OR-ed, so neither is skipped.
  if (!isDown(adapter)) {
    const bool routeBack = restoreDefaultRoute(doc, ifIndex);
    const bool advertised = routerAdvertisement(doc, ifIndex);
    return routeBack || advertised;
  }
  // Copied before the erase, which would otherwise destroy the value being read.
  json kept = adapter["down"];
  adapter.erase("down");
  adapter["addresses"] = kept.value("addresses", json::array());
  adapter["gateways"] = kept.value("gateways", json::array());
  json& net = section(doc, "network");
  // Parked rows are appended at the ends of their tables, not put back in their old places.
  for (auto [from, to] : {std::pair{"address_rows", "addresses"}, std::pair{"arp", "arp"},
                          std::pair{"on_link_routes", "routes"}}) {
    json& table = arraySection(net, to);
    for (const auto& row : kept.value(from, json::array())) table.push_back(row);
  }
  putBack(doc, kept, "address6_rows", "addresses6");
  putBack(doc, kept, "on_link_routes6", "routes6");
  // Both run after the on-link rows are back. Their results are ignored, so bringing a down
  // adapter up always returns true.
  restoreDefaultRoute(doc, ifIndex);
  routerAdvertisement(doc, ifIndex);
  return true;
}

bool dropAllLines(json& doc, DropTime at) {
  bool changed = false;
  for (const auto& line : connectedLines(doc)) changed |= dropLine(doc, line.handle, at.tickMs, at.wallMs);
  return changed;
}

std::vector<std::uint32_t> lanInterfaces(const json& doc) {
  std::vector<std::uint32_t> out;
  auto net = doc.find("network");
  if (net == doc.end() || !net->is_object()) return out;
  auto adapters = net->find("adapters");
  if (adapters == net->end() || !adapters->is_array()) return out;
  for (const auto& a : *adapters) {
    // An adapter counts as dial-up when it has a ras_handle or an if_type equal to kIfTypePpp. A
    // row without if_type is read as 6 before that comparison.
    if (!isLineRow(a) && u32(a, "if_type", 6) != kIfTypePpp) out.push_back(u32(a, "if_index"));
  }
  return out;
}

std::uint32_t interfaceToward(const json& doc, const std::string& address) {
  const auto target = dottedToNetwork(address);
  auto net = doc.find("network");
  // Returns 0 when the address does not parse or there is no network section.
  if (!target || net == doc.end() || !net->is_object()) return 0;
  std::vector<std::uint32_t> lineInterfaces;
  if (auto adapters = net->find("adapters"); adapters != net->end() && adapters->is_array()) {
    for (const auto& a : *adapters) {
      if (isLineRow(a) || u32(a, "if_type", 6) == kIfTypePpp) lineInterfaces.push_back(u32(a, "if_index"));
    }
  }
  auto routes = net->find("routes");
  if (routes == net->end() || !routes->is_array()) return 0;
  std::uint32_t best = 0;
  int bestBits = -1;
  std::uint32_t bestMetric = 0;
  for (const auto& r : *routes) {
    const IpForwardRow row = SimIpHelper::routeFromJson(r);
    // Routes on dial-up interfaces are skipped, so a line's own routes cannot claim its server.
    if (std::find(lineInterfaces.begin(), lineInterfaces.end(), row.ifIndex) != lineInterfaces.end()) continue;
    if ((*target & row.mask) != (row.dest & row.mask)) continue;
    const int bits = std::popcount(row.mask);
    if (bits > bestBits || (bits == bestBits && row.metric1 < bestMetric)) {
      best = row.ifIndex;
      bestBits = bits;
      bestMetric = row.metric1;
    }
  }
  return best;
}

}  // namespace zq::sim
