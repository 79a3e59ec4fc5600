/*
 * Fills six fixed-size lists of dotted-quad route slots, then writes a list into the routing table
 * or takes it out again through NetworkChanges. Each operation logs one summary line.
 * sizeRouteLists must run first, because every load writes only where its list has room. The
 * server, DNS and restored-default loads read the defaultGateway that loadDirectRoute or
 * loadDefaultRoutes stored; it is empty before either has run. Adds build their rows from the
 * table's first row, and deletes match rows by destination alone.
 */
#include "netconfig/route_tables.h"

#include "platform/diag_log.h"

#include <algorithm>
#include <unordered_map>

#include "netconfig/adapter_queries.h"
#include "netconfig/route_identity.h"
#include "service/text_functions.h"

namespace zq {

namespace {

// Only the destination is cleared, which marks the slot unused; the list's size and the mask and
// gateway texts stay.
void clearList(RouteSlots& list) {
  for (auto& slot : list) slot.destination.clear();
}

bool used(const RouteSlots& list, std::size_t i) { return i < list.size() && !list[i].destination.empty(); }

std::string inputOr(const std::function<std::string()>& f) { return f ? f() : std::string(); }

}  // namespace

RouteTables::RouteTables(IpHelper& ipHelper, NetworkChanges& changes, const RouteStore& store, RouteTableInputs inputs)
    : ipHelper_(ipHelper), changes_(changes), store_(store), inputs_(std::move(inputs)) {}

void RouteTables::sizeRouteLists() {
  for (RouteSlots* list : {&routeTypeRoutes, &directRoute, &defaultRoutes, &restoredDefaultRoute, &serverHostRoute, &dnsHostRoutes})
    list->resize(kRouteListSlots);
}

// ---------------------------------------------------------------- load

void RouteTables::loadRouteTypeRoutes(const std::string& name) {
  clearList(routeTypeRoutes);
  // The global item names no route set, so the list stays cleared and the store is not read.
  if (inputs_.globalItemText && name == inputs_.globalItemText()) return;
  std::string client;
  guardStep("route set: the connection's client address", [&] { client = inputOr(inputs_.vpnClientAddress); });
  store_.forEachValue(name, routeTypeRoutes.size(), [&](std::size_t i, const std::string& value) {
    auto fields = splitFields(value, "|");
    if (fields.size() >= 2 && !fields[0].empty() && !fields[1].empty()) routeTypeRoutes[i] = {fields[0], fields[1], client};
  });
}

void RouteTables::loadDirectRoute() {
  clearList(directRoute);
  const DefaultGateway found = findDefaultGateway(ipHelper_);
  const std::string gw = found.address;
  if (!directRoute.empty()) directRoute[0] = {inputOr(inputs_.directIp), "255.255.255.255", gw};
  defaultGateway = gw;
  defaultGatewayInterface = gatewayInterface(ipHelper_, found);
  // Kept apart from defaultGatewayInterface, so addDirectRoute keeps this interface even after a
  // later loadDefaultRoutes changes that one.
  directRouteInterface_ = defaultGatewayInterface;
}

void RouteTables::loadDefaultRoutes() {
  clearList(defaultRoutes);
  // The lock gives back the default route through this gateway: a dial-up
  // connection's is not the local network's, unless the computer has no other
  // (a PPPoE broadband link).
  const DefaultGateway found = findDefaultGateway(ipHelper_);
  if (found.throughDialUp)
    logInfo("routes: every default route goes through a dial-up connection; the local default gateway is " +
            found.address);
  const std::string gw = found.address;
  if (!defaultRoutes.empty()) defaultRoutes[0] = {"0.0.0.0", "0.0.0.0", gw};
  defaultGateway = gw;
  defaultGatewayInterface = gatewayInterface(ipHelper_, found);
}

void RouteTables::loadRestoredDefaultRoute() {
  clearList(restoredDefaultRoute);
  if (!restoredDefaultRoute.empty()) restoredDefaultRoute[0] = {"0.0.0.0", "0.0.0.0", defaultGateway};
}

void RouteTables::loadServerHostRoute(const std::string& address) {
  clearList(serverHostRoute);
  if (!serverHostRoute.empty()) serverHostRoute[0] = {address, "255.255.255.255", defaultGateway};
}

void RouteTables::loadDnsHostRoutes(const std::string& dnsList) {
  clearList(dnsHostRoutes);
  if (!dnsList.empty()) {
    auto items = splitFields(dnsList, ",");
    dnsFirst = items.size() > 0 ? items[0] : std::string();
    dnsSecond = items.size() > 1 ? items[1] : std::string();
  }
  if (dnsHostRoutes.size() >= 2) {
    dnsHostRoutes[0] = {dnsFirst, "255.255.255.255", defaultGateway};
    dnsHostRoutes[1] = {dnsSecond, "255.255.255.255", defaultGateway};
  }
}

// ---------------------------------------------------------------- add

void RouteTables::addList(const RouteSlots& list, const char* what, const std::function<std::uint32_t()>& ifIndexOf,
                          RouteType type, bool givingBack) {
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, true) != 0) {
    logWarn(std::string("routes: ") + what + ", the routing table cannot be read; nothing added");
    lastAddComplete_ = false;
    return;
  }
  // The first row is the template for every field the loop does not set, such as metric1; an empty
  // table gives a value-initialised row.
  const IpForwardRow model = table.empty() ? IpForwardRow{} : table.front();
  // An unused first slot counts as an empty list: nothing is added and the add counts as complete.
  if (!used(list, 0)) {
    lastAddComplete_ = true;
    return;
  }
  // Reached only when slot 0 is used, so the function from addRouteTypeRoutes may read slot 0's
  // gateway.
  const std::uint32_t ifIndex = ifIndexOf();
  // Windows refuses a route whose metric is below its interface's: the
  // template's metric is raised to it where it is lower.
  std::uint32_t interfaceMetric = 0;
  // A failed query counts as metric 0, which leaves the template's metric as it is.
  if (ipHelper_.interfaceMetric(ifIndex, interfaceMetric) != 0) interfaceMetric = 0;
  if (interfaceMetric > model.metric1)
    logInfo(std::string("routes: ") + what + ", metric " + std::to_string(model.metric1) + " raised to interface " +
            std::to_string(ifIndex) + "'s " + std::to_string(interfaceMetric));
  std::vector<IpForwardRow> rows;
  // Slots that cannot become a route (skipped): the connection gave no next
  // hop (no client address), or a text is no address.
  int withoutNextHop = 0, notAddresses = 0;
  for (const auto& slot : list) {
    if (slot.destination.empty()) continue;
    auto dest = dottedToNetwork(slot.destination);
    auto mask = dottedToNetwork(slot.mask);
    auto hop = dottedToNetwork(slot.gateway);
    if (!dest || !mask || !hop) {
      ++(dest && mask && slot.gateway.empty() ? withoutNextHop : notAddresses);
      continue;
    }
    IpForwardRow row = model;
    row.dest = *dest;
    row.mask = *mask;
    row.nextHop = *hop;
    row.ifIndex = ifIndex;
    // FromTemplate keeps the template's type; every row gets the protocol kRouteProtoNetMgmt.
    if (type == RouteType::Fixed3) row.type = 3;
    row.proto = kRouteProtoNetMgmt;
    // A template metric of 10 with an interface metric of 25 gives 25; an interface metric of 5
    // keeps 10.
    row.metric1 = std::max(row.metric1, interfaceMetric);
    rows.push_back(row);
  }
  // The table was read for its first row and for the routes already there.
  const auto results = changes_.createRoutes(rows, table, givingBack);
  int added = 0, alreadyThere = 0, refused = 0;
  // The loop below takes results as one code per row, in the order of rows; when every code is 0,
  // no identity sets are built.
  if (std::all_of(results.begin(), results.end(), [](int rc) { return rc == 0; })) {
    added = static_cast<int>(results.size());
  } else {
    // A route the table held, or listed before and there by now, is no
    // failure: the system refuses it as existing.
    const RouteIdentitySet present(table);
    // there holds the rows this call added, so a second slot with the same route counts as already
    // there instead of refused.
    RouteIdentitySet there;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (results[i] == 0) {
        ++added;
        there.insert(rows[i]);
      } else if (present.contains(rows[i]) || there.contains(rows[i])) {
        ++alreadyThere;
      } else {
        ++refused;
      }
    }
  }
  // Skipped slots make the add incomplete even when every built row went in; rows already there do
  // not.
  lastAddComplete_ = refused == 0 && withoutNextHop == 0 && notAddresses == 0;
  std::string summary = std::string("routes: ") + what + ", " + std::to_string(added) + " added on interface " +
                        std::to_string(ifIndex);
  if (alreadyThere) summary += ", " + std::to_string(alreadyThere) + " already there";
  if (refused) summary += ", " + std::to_string(refused) + " refused";
  if (withoutNextHop) summary += ", " + std::to_string(withoutNextHop) + " without a next hop not added";
  if (notAddresses) summary += ", " + std::to_string(notAddresses) + " not a valid address not added";
  if (lastAddComplete_)
    logInfo(summary);
  else
    logWarn(summary);
}

// Every list's routes have protocol 3, the only one the system takes.
void RouteTables::addRouteTypeRoutes() {
  // The interface is the one that holds slot 0's gateway, which is the client address that
  // loadRouteTypeRoutes stored.
  addList(routeTypeRoutes, "route-type routes", [&] { return getIfIndexByAddr(ipHelper_, routeTypeRoutes[0].gateway); },
          RouteType::Fixed3);
}

void RouteTables::addDirectRoute() {
  addList(directRoute, "direct routes", [&] { return directRouteInterface_; },
          RouteType::FromTemplate);
}

void RouteTables::addRestoredDefaultRoute() {
  addList(restoredDefaultRoute, "default routes", [&] { return defaultGatewayInterface; }, RouteType::Fixed3,
          /*givingBack=*/true);
}

void RouteTables::addServerHostRoute() {
  addList(serverHostRoute, "server host route", [&] { return defaultGatewayInterface; }, RouteType::Fixed3);
}

void RouteTables::addDnsHostRoutes() {
  addList(dnsHostRoutes, "DNS host routes", [&] { return defaultGatewayInterface; }, RouteType::Fixed3);
}

// ---------------------------------------------------------------- del

void RouteTables::delList(const RouteSlots& list, const char* what) {
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, true) != 0) {
    logWarn(std::string("routes: ") + what + ", the routing table cannot be read; nothing removed");
    return;
  }
  // Each row is compared with every used slot: count the slots per destination
  // once, so a row costs one look-up instead of a walk of the list.
  std::unordered_map<std::uint32_t, int> slotsPerDestination;
  for (const auto& slot : list) {
    if (slot.destination.empty()) continue;
    if (auto dest = dottedToNetwork(slot.destination)) ++slotsPerDestination[*dest];
  }
  // When no slot parses to an address, the table is left alone and nothing is logged.
  if (slotsPerDestination.empty()) return;
  std::vector<IpForwardRow> doomed;
  // Rows match by destination alone; mask, next hop and interface are not compared.
  for (const auto& row : table) {
    auto match = slotsPerDestination.find(row.dest);
    if (match == slotsPerDestination.end()) continue;
    IpForwardRow copy = row;
    if (copy.type > 4) copy.type = 0;
    if (copy.proto > 18) copy.proto = 0;
    for (int i = 0; i < match->second; ++i) doomed.push_back(copy);
  }
  int removed = 0, refused = 0;
  // There is one code per queued row: 0 counts as removed and any other as refused. The summary
  // logs at info level either way.
  for (int rc : changes_.deleteRoutes(doomed)) (rc == 0 ? removed : refused)++;
  logInfo(std::string("routes: ") + what + ", " + std::to_string(removed) + " removed" +
          (refused ? ", " + std::to_string(refused) + " refused" : ""));
}

void RouteTables::deleteRouteTypeRoutes() { delList(routeTypeRoutes, "route-type routes"); }
void RouteTables::deleteDirectRoute() { delList(directRoute, "direct routes"); }
void RouteTables::deleteDefaultRoutes() { delList(defaultRoutes, "default routes"); }
void RouteTables::deleteServerHostRoute() { delList(serverHostRoute, "server host route"); }
void RouteTables::deleteDnsHostRoutes() { delList(dnsHostRoutes, "DNS host routes"); }

}  // namespace zq
