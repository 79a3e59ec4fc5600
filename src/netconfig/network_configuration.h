#pragma once
// The network session over the system: the route lists, the DNS
// configuration and the local network lock, every change recorded before it
// is made (NetworkChanges), with the flags that say what is in place.
#include <functional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "netconfig/dns_config.h"
#include "netconfig/network_changes.h"
#include "netconfig/network_restore.h"
#include "netconfig/network_session.h"
#include "netconfig/route_store.h"
#include "netconfig/route_tables.h"

namespace zq {

// Lists the route sets after "全局加速" in the route type box and selects global routing.
void offerRouteTypes(MainControls& main, const RouteStore& store);

// The client address the dialer reports for a connection; "" when it has none.
std::string clientAddressOf(RasApi& ras, RasHandle connection);

class NetworkConfiguration : public NetworkSession {
 public:
  // `currentConnection`: the handle the dial returned for the connection of
  // this run (0 when none); its client address is the VPN client address.
  // `undoOwed` hears when the record of changes starts to hold something to
  // undo and when it is empty again (NetworkChanges).
  NetworkConfiguration(AppContext& ctx, const RouteStore& store, std::function<RasHandle()> currentConnection,
                       std::function<void(bool owed)> undoOwed = {});

  void restoreAfterUncleanExit() override;
  void sizeRouteLists() override { routes.sizeRouteLists(); }
  void startupDns() override { dns.startup(); }
  void selectGlobalRoutes() override;
  void selectRouteSet(const std::string& name) override;
  void recordDialUp(const std::string& entryName) override;
  void forgetDialUp(const std::string& entryName) override;
  void installGlobalRoute(bool globalRoutingSelected) override;
  void blockIpv6() override;
  bool ipv6BlockInForce() const override { return ipv6BlockWanted_; }
  Ipv6BlockNews takeIpv6BlockNews() override;
  void giveIpv6Back() override { liftIpv6Block("exit: IPv6 block"); }
  void applyLocalLock(bool lockWanted, const std::function<std::string()>& serverAddress) override;
  bool lockInForce() const override { return defaultRouteDeleted; }
  LockRepair holdLock() override;
  std::string lookupHost(const std::string& host) override;
  bool installRouteTypeRoutes(const std::string& routeType) override;
  bool applyVpnDns() override;
  void releaseNetworkChanges() override;
  void cleanUpRoutes() override;
  void restoreLocalDns(bool tellUser) override;
  void putBackDnsServers() override;
  void putBackDefaultRoute() override;

  NetworkChanges changes;
  RouteTables routes;
  DnsConfig dns;
  bool routeTypeRoutesAdded = false;
  bool directRouteAdded = false;
  bool defaultRouteDeleted = false;
  bool serverHostRouteAdded = false;
  bool dnsHostRoutesAdded = false;

 private:
  // False when a "NameServer" could not be put back.
  bool restoreDns();
  std::string vpnClientAddress();
  // The lock held once: the plan over one look at the tables, applied.
  LockRepair repairLock();
  // The interfaces whose default routes the lock keeps: the VPN connection's.
  std::vector<std::uint32_t> vpnInterfaces(const std::vector<IpAddrRow>& addresses,
                                           const std::vector<AdapterInfo>& adapters);
  // Unlock and exit: the default route of the network the computer is on now.
  // Returns the gateway given back instead of the lock's ("" when the lock's).
  std::string giveBackDefaultRoute(const char* step);
  // The IPv6 block put in force, or made to let through the on-link prefixes
  // the computer has now; false when it is not in force.
  bool putIpv6BlockInForce(const char* step);
  void liftIpv6Block(const char* step);
  // While the lock holds the default routes, the gateway they went through:
  // a later look-up finds no default route and must not replace it.
  void useLockGateway();
  AppContext& ctx_;
  std::function<RasHandle()> currentConnection_;
  std::string lockGateway_;
  std::uint32_t lockIfIndex_ = 0;
  // The gateway the lock recorded, and the one the default route was given back
  // through instead (the computer had moved): for the exit notice.
  std::string replacedGateway_, givenBackGateway_;
  bool ipv6BlockWanted_ = false;   // from before a dial until the connection ends without the lock
  bool ipv6Blocked_ = false;       // the block is in force
  bool ipv6BlockFailed_ = false;   // the last attempt failed: told once connected
  bool ipv6BlockTold_ = false;     // "blocked" was said this run
  bool computerHasIpv6_ = false;   // at the last attempt, some adapter had IPv6 beyond link-local
  std::vector<std::string> ipv6Openings_;  // the prefixes the block in force lets through
};

}  // namespace zq
