#pragma once
// The network steps of a session in their order: before dialling (global
// direct route, local network lock), once connected (route-type routes, DNS),
// when a connection ends, and at exit; plus the start-up steps (undoing what a
// killed run left behind, the route lists, the local DNS setting).
#include <functional>
#include <string>

#include "core/app_context.h"
#include "netconfig/dns_config.h"
#include "netconfig/network_journal.h"
#include "netconfig/route_store.h"
#include "netconfig/route_tables.h"

namespace zq {

// Lists the route sets after "全局加速" in the route type box and selects global routing.
void offerRouteTypes(MainControls& main, const RouteStore& store);

// The client address the dialer reports for a connection; "" when it has none.
std::string clientAddressOf(RasApi& ras, RasHandle connection);

class NetworkSteps {
 public:
  // `currentConnection`: the handle the dial returned for the connection of
  // this run (0 when none); its client address is the VPN client address.
  NetworkSteps(AppContext& ctx, const RouteStore& store, std::function<RasHandle()> currentConnection);

  // Creation: gives back a network an earlier run left changed (one notice,
  // naming what could not be put back).
  void restoreAfterUncleanExit();
  void sizeRouterLists() { routes.sizeRouterLists(); }
  // The route type choice: index 0 prepares the direct route, others a route set.
  void selectGlobalRoutes();
  void selectRouteSet(const std::string& name);
  // First show.
  void startupDns() { dns.startup(); }

  // Before dialling.
  void installGlobalRoute(bool globalRoutingSelected);
  void applyLocalLock(bool stoplocalOn, const std::function<std::string()>& serverAddress);
  // Connected. Each is false when it could not do all it had to (the
  // connection stays up; the caller tells the user).
  bool installRouteTypeRoutes(const std::string& routeTypeBox);
  bool applyVpnDns();
  // Connection ended.
  void releaseNetworkChanges();
  // Exit, in two steps: the routes, then the DNS setting; the record then
  // keeps only what could not be undone, and the user is told of it unless
  // `tellUser` is off (the session is ending).
  void cleanUpRoutes();
  void restoreLocalDns(bool tellUser = true);

  // Host name to dotted IPv4; "" when it cannot be resolved.
  std::string lookupHost(const std::string& host);

  NetworkChanges changes;
  RouteTables routes;
  DnsConfig dns;
  bool routerListAdded = false;
  bool routerList2Added = false;
  bool defaultRouteDeleted = false;
  bool routerListIpAdded = false;
  bool routerListDnsAdded = false;

 private:
  // False when a "NameServer" could not be put back.
  bool restoreDns();
  std::string vpnClientAddress();
  // While the lock holds the default routes, the gateway they went through:
  // a later look-up finds no default route and must not replace it.
  void useLockGateway();
  AppContext& ctx_;
  std::function<RasHandle()> currentConnection_;
  std::string lockGateway_;
  std::uint32_t lockIfIndex_ = 0;
};

}  // namespace zq
