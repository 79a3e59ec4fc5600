/*
 * Answers questions about the routes, addresses, neighbours and adapters that IpHelper lists,
 * reading a fresh table on each call. A failed read gives nullopt, an empty string or one of the
 * header's no-interface indexes. findDefaultGateway and connectionOnlyInterfaces both use
 * getDialUpInterfaces to tell a dial-up connection's default route from the LAN's.
 * gatewayInterface then picks the interface for the gateway found: the route's own for a dial-up
 * gateway, the neighbour table's otherwise. gatewayReachable is the subnet test behind gatewayGone
 * and configuredGateway.
 */
#include "netconfig/adapter_queries.h"

#include <algorithm>

namespace zq {

std::optional<std::vector<std::uint32_t>> getDialUpInterfaces(IpHelper& ipHelper) {
  std::vector<AdapterInfo> adapters;
  // A failed adapter read gives nullopt rather than an empty list, so callers can tell no dial-up
  // from unknown.
  if (ipHelper.adapters(adapters) != 0) return std::nullopt;
  std::vector<std::uint32_t> out;
  for (const auto& a : adapters) {
    if (a.ifType == kIfTypePpp) out.push_back(a.ifIndex);
  }
  return out;
}

bool throughDialUp(const std::optional<std::vector<std::uint32_t>>& dialUp, const IpForwardRow& row) {
  // When the list is unknown (nullopt), no route counts as a dial-up one.
  return dialUp && std::find(dialUp->begin(), dialUp->end(), row.ifIndex) != dialUp->end();
}

std::optional<std::vector<std::uint32_t>> connectionOnlyInterfaces(std::optional<std::vector<std::uint32_t>> dialUp,
                                                                   const std::vector<IpForwardRow>& defaultRoutes) {
  const bool localDefault = std::any_of(defaultRoutes.begin(), defaultRoutes.end(), [&](const IpForwardRow& r) {
    return r.dest == 0 && r.mask == 0 && !throughDialUp(dialUp, r);
  });
  // Example: with dial-up {7} and default routes via 7 and via 3, the route via 3 is local, so {7}
  // is kept; with only the route via 7, the list is cleared. An unknown list stays nullopt.
  if (dialUp && !localDefault) dialUp->clear();
  return dialUp;
}

DefaultGateway findDefaultGateway(IpHelper& ipHelper) {
  std::vector<IpForwardRow> rows;
  // The sorted table is asked for, and the loop below relies on that order. An empty or unreadable
  // table gives an empty address, not dial-up, interface 0.
  if (ipHelper.forwardTable(rows, true) != 0 || rows.empty()) return {};
  const IpForwardRow& first = rows.front();
  const auto isDefault = [](const IpForwardRow& r) { return r.dest == 0 && r.mask == 0; };
  if (!isDefault(first)) return {networkToDotted(first.nextHop), false, first.ifIndex};
  const auto dialUp = getDialUpInterfaces(ipHelper);
  // When the dial-up list cannot be read, the first default route is taken as local.
  if (!throughDialUp(dialUp, first)) return {networkToDotted(first.nextHop), false, first.ifIndex};
  // Sorted by destination: every route to 0.0.0.0 comes before the rest.
  for (const auto& row : rows) {
    if (row.dest != 0) break;
    if (isDefault(row) && !throughDialUp(dialUp, row)) return {networkToDotted(row.nextHop), false, row.ifIndex};
  }
  // Every default route is a dial-up one: the first is reported and flagged as dial-up.
  return {networkToDotted(first.nextHop), true, first.ifIndex};
}

std::string getDefaultGateway(IpHelper& ipHelper) { return findDefaultGateway(ipHelper).address; }

std::uint32_t getIfIndexByArp(IpHelper& ipHelper, const std::string& address) {
  std::vector<IpNetRow> rows;
  if (ipHelper.neighbourTable(rows, false) != 0) return kNoNeighbourIfIndex;
  for (const auto& row : rows) {
    // The match is on dotted text, so `address` must be written the way networkToDotted writes it.
    if (networkToDotted(row.addr) == address) return row.ifIndex;
  }
  return kNoNeighbourIfIndex;
}

std::uint32_t gatewayInterface(IpHelper& ipHelper, const DefaultGateway& gateway) {
  if (gateway.throughDialUp) return gateway.ifIndex;
  return getIfIndexByArp(ipHelper, gateway.address);
}

std::uint32_t getIfIndexByAddr(IpHelper& ipHelper, const std::string& address) {
  std::vector<IpAddrRow> rows;
  if (ipHelper.addressTable(rows, true) != 0) return kNoAddressIfIndex;
  for (const auto& row : rows) {
    if (networkToDotted(row.addr) == address) return row.ifIndex;
  }
  return kNoAddressIfIndex;
}

std::string getLocalAdapter(IpHelper& ipHelper, const std::string& gateway) {
  std::vector<AdapterInfo> adapters;
  if (ipHelper.adapters(adapters) != 0) return {};
  for (const auto& a : adapters) {
    if (!a.gateways.empty() && a.gateways.front() == gateway) return a.name;
  }
  return {};
}

std::string getVpnAdapter(IpHelper& ipHelper, const std::string& clientAddress) {
  if (clientAddress.empty()) return {};
  std::vector<AdapterInfo> adapters;
  if (ipHelper.adapters(adapters) != 0) return {};
  for (const auto& a : adapters) {
    if (!a.addresses.empty() && a.addresses.front().address == clientAddress) return a.name;
  }
  return {};
}

bool gatewayReachable(const std::vector<IpAddrRow>& addresses, std::uint32_t ifIndex, std::uint32_t gateway) {
  return std::any_of(addresses.begin(), addresses.end(), [&](const IpAddrRow& a) {
    return a.ifIndex == ifIndex && a.addr != 0 && (gateway == 0 || (a.addr & a.mask) == (gateway & a.mask));
  });
}

std::optional<std::vector<IpAddrRow>> liveAddresses(IpHelper& ipHelper) {
  std::vector<IpAddrRow> addresses;
  if (ipHelper.addressTable(addresses, false) != 0) return std::nullopt;
  return addresses;
}

bool gatewayGone(const std::optional<std::vector<IpAddrRow>>& live, const IpForwardRow& row) {
  // An unknown address table never marks a gateway as gone.
  return live && !gatewayReachable(*live, row.ifIndex, row.nextHop);
}

std::optional<LocalGateway> configuredGateway(const std::vector<AdapterInfo>& adapters,
                                              const std::vector<IpAddrRow>& addresses) {
  for (const auto& a : adapters) {
    // Dial-up adapters and adapters without a gateway are passed over.
    if (a.ifType == kIfTypePpp || a.gateways.empty()) continue;
    const auto gateway = dottedToNetwork(a.gateways.front());
    if (gateway && *gateway != 0 && gatewayReachable(addresses, a.ifIndex, *gateway))
      return LocalGateway{a.gateways.front(), a.ifIndex};
  }
  return std::nullopt;
}

}  // namespace zq
