#pragma once
// The six route lists of the main window and the operations that fill them,
// write them into the system routing table and take them out again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netconfig/network_changes.h"
#include "netconfig/route_store.h"
#include "platform/iphelper.h"

namespace zq {

// One slot of a route list: dotted-quad texts; an empty destination marks an unused slot.
struct RouteSlot {
  std::string destination;
  std::string mask;
  std::string gateway;
};

constexpr std::size_t kRouteListSlots = 20000;
using RouteSlots = std::vector<RouteSlot>;

// What the route lists read from the rest of the program.
struct RouteTableInputs {
  std::function<std::string()> vpnClientAddress;  // "" when not connected
  std::function<std::string()> directIp;          // the service's direct address
  // The route type box's global item in the interface language ("global",
  // "全局加速"): a route set of that name is the global item, never loaded.
  std::function<std::string()> globalItemText;
};

class RouteTables {
 public:
  RouteTables(IpHelper& ipHelper, NetworkChanges& changes, const RouteStore& store, RouteTableInputs inputs);

  // Gives every list its slots (main window creation).
  void sizeRouteLists();

  void loadRouteTypeRoutes(const std::string& name);
  void loadDirectRoute();
  void loadDefaultRoutes();
  void loadRestoredDefaultRoute();
  void loadServerHostRoute(const std::string& address);
  void loadDnsHostRoutes(const std::string& dnsList);

  void addRouteTypeRoutes();
  void addDirectRoute();
  void addRestoredDefaultRoute();
  void addServerHostRoute();
  void addDnsHostRoutes();

  void deleteRouteTypeRoutes();
  void deleteDirectRoute();
  void deleteDefaultRoutes();
  void deleteServerHostRoute();
  void deleteDnsHostRoutes();

  RouteSlots routeTypeRoutes, directRoute, defaultRoutes, restoredDefaultRoute, serverHostRoute, dnsHostRoutes;
  std::string defaultGateway;
  std::uint32_t defaultGatewayInterface = 0;
  std::string dnsFirst, dnsSecond;  // the DNS pair last split

  // After the last add operation every route of its list is in the table:
  // added, or there already. A route refused, or a slot without a next hop or
  // with a text that is no address, makes it false.
  bool lastAddComplete() const { return lastAddComplete_; }

 private:
  enum class RouteType { FromTemplate, Fixed3 };
  // `what` names the list in the log line that sums up the change.
  // `givingBack`: the list is the default route the lock gives back.
  void addList(const RouteSlots& list, const char* what, const std::function<std::uint32_t()>& ifIndex, RouteType type,
               bool givingBack = false);
  void delList(const RouteSlots& list, const char* what);

  IpHelper& ipHelper_;
  NetworkChanges& changes_;
  const RouteStore& store_;
  RouteTableInputs inputs_;
  bool lastAddComplete_ = true;
  std::uint32_t directRouteInterface_ = 0;  // found with the direct route's gateway
};

}  // namespace zq
