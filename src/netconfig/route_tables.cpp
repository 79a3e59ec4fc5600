#include "netconfig/route_tables.h"

#include "platform/diag_log.h"

#include <unordered_map>

#include "netconfig/adapter_queries.h"
#include "service/text_functions.h"

namespace zq {

namespace {

void clearList(Tmyrouters& list) {
  for (auto& slot : list) slot.destionation.clear();
}

bool used(const Tmyrouters& list, std::size_t i) { return i < list.size() && !list[i].destionation.empty(); }

std::string inputOr(const std::function<std::string()>& f) { return f ? f() : std::string(); }

}  // namespace

RouteTables::RouteTables(IpHelper& ipHelper, NetworkChanges& changes, const RouteStore& store, RouteTableInputs inputs)
    : ipHelper_(ipHelper), changes_(changes), store_(store), inputs_(std::move(inputs)) {}

void RouteTables::sizerouterlists() {
  for (Tmyrouters* list : {&routerlist, &routerlist2, &routerlistdef, &routerlistdef2, &routerlistip, &routerlistdns})
    list->resize(kRouteListSlots);
}

// ---------------------------------------------------------------- load

void RouteTables::loadrouterlist(const std::string& name) {
  clearList(routerlist);
  if (inputs_.english && inputs_.english() && name == "global") return;
  std::string client;
  guardStep("route set: the connection's client address", [&] { client = inputOr(inputs_.vpnClientAddress); });
  store_.forEachValue(name, routerlist.size(), [&](std::size_t i, const std::string& value) {
    auto fields = splitfields(value, "|");
    if (fields.size() >= 2 && !fields[0].empty() && !fields[1].empty()) routerlist[i] = {fields[0], fields[1], client};
  });
}

void RouteTables::loadrouterlist2(const std::string&) {
  clearList(routerlist2);
  const std::string gw = getdefaultgateway(ipHelper_);
  if (!routerlist2.empty()) routerlist2[0] = {inputOr(inputs_.directip), "255.255.255.255", gw};
  routergwdef = gw;
  ifindexdef = getifindexbyarp(ipHelper_, gw);
}

void RouteTables::loadrouterlistdef() {
  clearList(routerlistdef);
  const std::string gw = getdefaultgateway(ipHelper_);
  if (!routerlistdef.empty()) routerlistdef[0] = {"0.0.0.0", "0.0.0.0", gw};
  routergwdef = gw;
  ifindexdef = getifindexbyarp(ipHelper_, gw);
}

void RouteTables::loadrouterlistdef2() {
  clearList(routerlistdef2);
  if (!routerlistdef2.empty()) routerlistdef2[0] = {"0.0.0.0", "0.0.0.0", routergwdef};
}

void RouteTables::loadrouterlistip(const std::string& address) {
  clearList(routerlistip);
  if (!routerlistip.empty()) routerlistip[0] = {address, "255.255.255.255", routergwdef};
}

void RouteTables::loadrouterlistdns(const std::string& dnsList) {
  clearList(routerlistdns);
  if (!dnsList.empty()) {
    auto items = splitfields(dnsList, ",");
    dnsFirst = items.size() > 0 ? items[0] : std::string();
    dnsSecond = items.size() > 1 ? items[1] : std::string();
  }
  if (routerlistdns.size() >= 2) {
    routerlistdns[0] = {dnsFirst, "255.255.255.255", routergwdef};
    routerlistdns[1] = {dnsSecond, "255.255.255.255", routergwdef};
  }
}

// ---------------------------------------------------------------- add

void RouteTables::addList(const Tmyrouters& list, const char* what, const std::function<std::uint32_t()>& ifIndexOf,
                          Field type, Field proto) {
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, true) != 0) return;
  const IpForwardRow model = table.empty() ? IpForwardRow{} : table.front();
  table = {};
  if (!used(list, 0)) return;
  const std::uint32_t ifIndex = ifIndexOf();
  int added = 0, refused = 0;
  for (const auto& slot : list) {
    if (slot.destionation.empty()) continue;
    auto dest = dottedToNetwork(slot.destionation);
    auto mask = dottedToNetwork(slot.mask);
    auto hop = dottedToNetwork(slot.gateway);
    if (!dest || !mask || !hop) continue;
    IpForwardRow row = model;
    row.dest = *dest;
    row.mask = *mask;
    row.nextHop = *hop;
    row.ifIndex = ifIndex;
    if (type == Field::Fixed3) row.type = 3;
    if (proto == Field::Fixed3) row.proto = 3;
    if (changes_.createRoute(row) == 0)
      ++added;
    else
      ++refused;
  }
  logInfo(std::string("routes: ") + what + ", " + std::to_string(added) + " added on interface " +
          std::to_string(ifIndex) + (refused ? ", " + std::to_string(refused) + " refused" : ""));
}

void RouteTables::addrouterlist() {
  addList(routerlist, "route-type routes", [&] { return getifindexbyaddr(ipHelper_, routerlist[0].gateway); },
          Field::Fixed3, Field::Template);
}

void RouteTables::addrouterlist2() {
  addList(routerlist2, "direct routes", [&] { return getifindexbyarp(ipHelper_, routerlist2[0].gateway); },
          Field::Template, Field::Template);
}

void RouteTables::addrouterlistdef2() {
  addList(routerlistdef2, "default routes", [&] { return ifindexdef; }, Field::Fixed3, Field::Fixed3);
}

void RouteTables::addrouterlistip() {
  addList(routerlistip, "server host route", [&] { return ifindexdef; }, Field::Fixed3, Field::Fixed3);
}

void RouteTables::addrouterlistdns() {
  addList(routerlistdns, "DNS host routes", [&] { return ifindexdef; }, Field::Fixed3, Field::Fixed3);
}

// ---------------------------------------------------------------- del

void RouteTables::delList(const Tmyrouters& list, const char* what) {
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, true) != 0) return;
  // Each row is compared with every used slot: count the slots per destination
  // once, so a row costs one look-up instead of a walk of the list.
  std::unordered_map<std::uint32_t, int> slotsPerDestination;
  for (const auto& slot : list) {
    if (slot.destionation.empty()) continue;
    if (auto dest = dottedToNetwork(slot.destionation)) ++slotsPerDestination[*dest];
  }
  if (slotsPerDestination.empty()) return;
  int removed = 0, refused = 0;
  for (const auto& row : table) {
    auto match = slotsPerDestination.find(row.dest);
    if (match == slotsPerDestination.end()) continue;
    IpForwardRow copy = row;
    if (copy.type > 4) copy.type = 0;
    if (copy.proto > 18) copy.proto = 0;
    for (int i = 0; i < match->second; ++i) {
      if (changes_.deleteRoute(copy) == 0)
        ++removed;
      else
        ++refused;
    }
  }
  logInfo(std::string("routes: ") + what + ", " + std::to_string(removed) + " removed" +
          (refused ? ", " + std::to_string(refused) + " refused" : ""));
}

void RouteTables::delrouterlist() { delList(routerlist, "route-type routes"); }
void RouteTables::delrouterlist2() { delList(routerlist2, "direct routes"); }
void RouteTables::delrouterlistdef() { delList(routerlistdef, "default routes"); }
void RouteTables::delrouterlistip() { delList(routerlistip, "server host route"); }
void RouteTables::delrouterlistdns() { delList(routerlistdns, "DNS host routes"); }

}  // namespace zq
