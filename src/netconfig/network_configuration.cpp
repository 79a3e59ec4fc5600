/*
 * Drives one VPN client's network changes through a recording NetworkChanges, with routes and dns
 * built on it. At start it undoes what a killed run left and adopts whatever could not be undone.
 * Before dialling it blocks IPv6 and takes the local network lock: it deletes the default routes
 * and adds host routes for the DNS servers and the line server through the lock's gateway. Once
 * connected it adds route-type routes and the VPN's DNS, and at disconnect or exit it takes them
 * away again. Flags record each step already in place, so a step runs once and its undo runs only
 * when needed.
 */
#include "netconfig/network_configuration.h"

#include <stdexcept>

#include "core/remembered_language.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/ipv6_block_plan.h"
#include "netconfig/lock_hold.h"
#include "netconfig/network_notices.h"
#include "platform/diag_log.h"
#include "service/host_lookup.h"

namespace zq {

// The box always starts with a fixed first entry, followed by each section name of the store, and
// index 0 selects that first entry.
void offerRouteTypes(MainControls& main, const RouteStore& store) {
  std::vector<std::string> routeTypes{"全局加速"};
  for (const auto& name : store.sectionNames()) routeTypes.push_back(name);
  main.routeTypeBox.setItems(routeTypes);
  main.routeTypeBox.setItemIndex(0);
}

// Returns "" for handle 0 or an unreadable projection; callers take "" to mean no client address.
std::string clientAddressOf(RasApi& ras, RasHandle connection) {
  if (connection == 0) return {};
  std::string client, server;
  if (!ras.projection(connection, client, server).ok()) return {};
  return client;
}

// changes is built before routes and dns, which take it. Their lambdas call vpnClientAddress when
// they are used, so they see the connection current at that time rather than at construction.
NetworkConfiguration::NetworkConfiguration(AppContext& ctx, const RouteStore& store,
                                           std::function<RasHandle()> currentConnection,
                                           std::function<void(bool owed)> undoOwed)
    : changes(*ctx.platform.ipHelper, *ctx.platform.registry, NetworkChanges::Recording::On, std::move(undoOwed)),
      routes(*ctx.platform.ipHelper, changes, store,
             RouteTableInputs{[this] { return vpnClientAddress(); }, [&ctx] { return ctx.session.directIp; },
                              [&ctx] { return ctx.texts.text("main.routeTypeBox"); }}),
      dns(*ctx.platform.ipHelper, *ctx.platform.registry, changes, [this] { return vpnClientAddress(); }),
      ctx_(ctx),
      currentConnection_(std::move(currentConnection)) {}

std::string NetworkConfiguration::vpnClientAddress() {
  // A platform without a dialer is a logic error, not an empty address.
  if (!ctx_.platform.ras) throw std::logic_error("no dialer to ask for the connection's client address");
  const RasHandle connection = currentConnection_ ? currentConnection_() : 0;
  const std::string client = clientAddressOf(*ctx_.platform.ras, connection);
  if (client.empty()) logWarn("the current connection has no client address");
  return client;
}

void NetworkConfiguration::restoreAfterUncleanExit() {
  UndoReport report;
  guardStep("network restore", [&] {
    if (!ctx_.platform.ras) throw std::logic_error("no dialer to hang up the connections an earlier run left up");
    report = zq::restoreAfterUncleanExit(*ctx_.platform.ipHelper, *ctx_.platform.registry, *ctx_.platform.ras);
  });
  // This is a separate guard step from the route restore, so a leftover IPv6 block is still looked
  // for when that restore did not finish.
  guardStep("network restore: IPv6 block left in force", [&] {
    Ipv6Block* block = ctx_.platform.ipv6Block;
    if (!block) throw std::logic_error("no IPv6 block in this platform to look for one an earlier run left");
    bool found = false;
    // rc != 0 means it is unknown whether a leftover existed; only with rc 0 does found say one
    // was there and has been lifted.
    const int rc = block->removeLeftover(found);
    if (rc != 0)
      logWarn("network restore: whether an earlier run left IPv6 blocked cannot be told (" + std::to_string(rc) + ")");
    else if (found)
      logWarn("network restore: an earlier run left IPv6 blocked (" + block->mechanism() + "); lifted");
  });
  // Without a record from an earlier run, there is nothing to adopt or to tell the user.
  if (!report.hadRecord) return;
  // What could not be undone stays recorded: this run's record keeps it.
  changes.adopt(report.outstanding);
  // The login has not run yet: the language of the last one.
  Session remembered;
  // The Texts for the notice are built from a Session that holds only the language index read from
  // the registry.
  remembered.languageIndex = rememberedLanguageIndex(*ctx_.platform.registry);
  const Texts texts(remembered, *ctx_.platform.charMapping);
  const std::string text = restoreNotice(report, texts);
  // A single failed undo is enough to turn the notice into a warning instead of information.
  if (report.anyFailed())
    ctx_.dialogs.warning(text);
  else
    ctx_.dialogs.information(text);
}

void NetworkConfiguration::selectGlobalRoutes() { routes.loadDirectRoute(); }

void NetworkConfiguration::selectRouteSet(const std::string& name) { routes.loadRouteTypeRoutes(name); }

// The dial still goes ahead when the entry name could not be stored; the gap is only logged.
void NetworkConfiguration::recordDialUp(const std::string& entryName) {
  if (!changes.dialUpStarting(entryName))
    logWarn("connect: the dial-up connection " + entryName + " is not recorded; a kill would leave it up");
}

void NetworkConfiguration::forgetDialUp(const std::string& entryName) { changes.dialUpHungUp(entryName); }

// ---------------------------------------------------------------- before dialling

void NetworkConfiguration::blockIpv6() {
  // "on" is logged only on the first call, but every call applies the block again.
  if (!ipv6BlockWanted_) logInfo("IPv6 block: on");
  ipv6BlockWanted_ = true;
  putIpv6BlockInForce("IPv6 block: before the dial");
}

// Returns whether a block is in force afterwards. Example: already blocked with openings {A}, and
// the adapters give {A} again: block() is not called and the result is true. If they give {A,B},
// block() runs; if it fails, ipv6Blocked_ stays true, ipv6Openings_ stays {A}, ipv6BlockFailed_ is
// false, and the result is true.
bool NetworkConfiguration::putIpv6BlockInForce(const char* step) {
  bool inForce = false;
  const bool ran = guardStep(step, [&] {
    Ipv6Block* block = ctx_.platform.ipv6Block;
    if (!block) throw std::logic_error("no IPv6 block in this platform");
    std::vector<AdapterInfo> adapters;
    if (const int rc = ctx_.platform.ipHelper->adapters(adapters); rc != 0) {
      // Blocked without openings rather than not at all: the computer's own
      // network is cut off, the internet stays out of reach.
      logWarn(std::string(step) + ": the adapters cannot be read (" + std::to_string(rc) +
              "); no on-link prefix let through");
      adapters.clear();
    }
    const Ipv6Openings openings = ipv6Openings(adapters);
    // computerHasIpv6_ is refreshed on every try, even one whose block later fails;
    // takeIpv6BlockNews announces a block only when it is true.
    computerHasIpv6_ = hasInternetIpv6(adapters);
    for (const auto& refused : openings.refused)
      logWarn(std::string(step) + ": the on-link prefix of " + refused + " is too wide to let through; not let through");
    if (ipv6Blocked_ && openings.prefixes == ipv6Openings_) {
      inForce = true;
      return;
    }
    const int rc = block->block(openings.prefixes);
    if (rc != 0) {
      logWarn(std::string(step) + ": IPv6 could not be blocked through " + block->mechanism() + " (" +
              std::to_string(rc) + "); IPv6 may leave beside the tunnel");
      return;
    }
    std::string opened = "loopback, link-local";
    for (const auto& p : openings.prefixes) opened += ", " + p;
    logInfo(std::string(step) + ": IPv6 beside the tunnel blocked through " + block->mechanism() +
            "; let through: " + opened + "; name queries over IPv6 stopped");
    ipv6Openings_ = openings.prefixes;
    inForce = true;
  });
  // A block that was in force stays so when its openings could not be changed.
  if (inForce) ipv6Blocked_ = true;
  // ipv6BlockFailed_ is set when the guard step did not finish, or when no block has been in force
  // at all.
  ipv6BlockFailed_ = !ran || !ipv6Blocked_;
  return ipv6Blocked_;
}

// Nothing happens unless a block was wanted. Wanted and failed are cleared first, and ipv6Blocked_
// and the openings are cleared even when lift() fails.
void NetworkConfiguration::liftIpv6Block(const char* step) {
  if (!ipv6BlockWanted_) return;
  ipv6BlockWanted_ = false;
  ipv6BlockFailed_ = false;
  if (!ipv6Blocked_) return;
  guardStep(step, [&] {
    Ipv6Block* block = ctx_.platform.ipv6Block;
    if (!block) throw std::logic_error("no IPv6 block in this platform");
    if (const int rc = block->lift(); rc != 0) {
      // The process's end lifts it in any case.
      logWarn(std::string(step) + ": the IPv6 block could not be lifted (" + std::to_string(rc) + ")");
      return;
    }
    logInfo(std::string(step) + ": IPv6 block lifted");
  });
  ipv6Blocked_ = false;
  ipv6Openings_.clear();
}

// Failed wins over everything else. Blocked sets ipv6BlockTold_, so later calls return Nothing
// unless the block has failed in the meantime.
Ipv6BlockNews NetworkConfiguration::takeIpv6BlockNews() {
  if (ipv6BlockWanted_ && ipv6BlockFailed_) return Ipv6BlockNews::Failed;
  if (!ipv6Blocked_ || ipv6BlockTold_ || !computerHasIpv6_) return Ipv6BlockNews::Nothing;
  ipv6BlockTold_ = true;
  return Ipv6BlockNews::Blocked;
}

void NetworkConfiguration::installGlobalRoute(bool globalRoutingSelected) {
  // directRouteAdded is set only when the guard step finishes, so a failed add is tried again on
  // the next call.
  if (directRouteAdded || !globalRoutingSelected) return;
  if (guardStep("global direct route", [&] {
        routes.loadDirectRoute();
        routes.addDirectRoute();
      }))
    directRouteAdded = true;
}

void NetworkConfiguration::applyLocalLock(bool lockWanted, const std::function<std::string()>& serverAddress) {
  if (lockWanted) {
    if (!defaultRouteDeleted) logInfo("local network lock: on");
    if (!defaultRouteDeleted) {
      // The gateway and interface that loadDefaultRoutes found are kept before the delete, for the
      // host routes and the later give-back. defaultRouteDeleted is set even if this step fails,
      // so later dials go through repairLock instead of deleting again.
      guardStep("lock: delete default routes", [&] {
        routes.loadDefaultRoutes();
        lockGateway_ = routes.defaultGateway;
        lockIfIndex_ = routes.defaultGatewayInterface;
        routes.deleteDefaultRoutes();
      });
      defaultRouteDeleted = true;
    } else {
      // Held since an earlier dial: the network may have changed unseen.
      guardStep("lock: hold before the dial", [&] { repairLock(); });
    }
    // routes is pointed at lockGateway_, possibly updated by repairLock, before the host routes
    // below are loaded.
    useLockGateway();
    if (!dnsHostRoutesAdded) {
      guardStep("lock: DNS host routes", [&] {
        routes.loadDnsHostRoutes(dns.localDns);
        routes.addDnsHostRoutes();
      });
      dnsHostRoutesAdded = true;
    }
    if (!serverHostRouteAdded) {
      guardStep("lock: server host route", [&] {
        // A null serverAddress callback loads the server host route with an empty address.
        routes.loadServerHostRoute(serverAddress ? serverAddress() : std::string());
        routes.addServerHostRoute();
      });
      serverHostRouteAdded = true;
    }
    return;
  }
  // Each undo runs only if its flag shows the step was done, and each flag is cleared whether or
  // not the undo succeeded.
  if (defaultRouteDeleted) {
    logInfo("local network lock: off");
    giveBackDefaultRoute("unlock: default route back");
    defaultRouteDeleted = false;
  }
  if (dnsHostRoutesAdded) {
    guardStep("unlock: DNS host routes", [&] { routes.deleteDnsHostRoutes(); });
    dnsHostRoutesAdded = false;
  }
  if (serverHostRouteAdded) {
    guardStep("unlock: server host route", [&] { routes.deleteServerHostRoute(); });
    serverHostRouteAdded = false;
  }
}

// Outside the lock, routes keeps its own default gateway fields untouched.
void NetworkConfiguration::useLockGateway() {
  if (!defaultRouteDeleted) return;
  routes.defaultGateway = lockGateway_;
  routes.defaultGatewayInterface = lockIfIndex_;
}

std::string NetworkConfiguration::giveBackDefaultRoute(const char* step) {
  useLockGateway();
  std::string instead;
  guardStep(step, [&] {
    // A gateway of a network the computer has left would give back a dead
    // route: the current network's instead.
    std::vector<IpAddrRow> addresses;
    std::vector<AdapterInfo> adapters;
    IpHelper& ip = *ctx_.platform.ipHelper;
    const auto recorded = dottedToNetwork(lockGateway_);
    // If either table cannot be read, the check is skipped and the recorded gateway is given back
    // as is.
    if (ip.addressTable(addresses, false) == 0 && ip.adapters(adapters) == 0 &&
        !(recorded && gatewayReachable(addresses, lockIfIndex_, *recorded))) {
      const auto now = configuredGateway(adapters, addresses);
      if (!now) {
        logWarn(std::string(step) + ": the gateway " + lockGateway_ +
                " is no longer reachable and the computer is on no network with a gateway; no default route given back");
        return;
      }
      if (now->address != lockGateway_) {
        logInfo(std::string(step) + ": the gateway " + lockGateway_ + " is no longer reachable; the current network's " +
                now->address + " on interface " + std::to_string(now->ifIndex) + " instead");
        instead = now->address;
      }
      // Even when the address is the same as the recorded one, the interface is taken from the
      // current configuration.
      routes.defaultGateway = now->address;
      routes.defaultGatewayInterface = now->ifIndex;
    }
    routes.loadRestoredDefaultRoute();
    routes.addRestoredDefaultRoute();
  });
  return instead;
}

// The IPv6 block follows the network whether or not the lock holds; routes are repaired only while
// it does.
LockRepair NetworkConfiguration::holdLock() {
  if (ipv6BlockWanted_) putIpv6BlockInForce("IPv6 block: following the network");
  if (!defaultRouteDeleted) return {};
  LockRepair repair;
  guardStep("lock: hold", [&] { repair = repairLock(); });
  return repair;
}

// Returns the interfaces whose default routes the lock keeps. For example, a client address found
// on interface 23 gives {23}. No connection (handle 0) gives an empty list, so no default route is
// kept. A connection whose address matches no row gives every PPP interface.
std::vector<std::uint32_t> NetworkConfiguration::vpnInterfaces(const std::vector<IpAddrRow>& addresses,
                                                               const std::vector<AdapterInfo>& adapters) {
  if (!ctx_.platform.ras) throw std::logic_error("no dialer to ask for the connection's client address");
  const RasHandle connection = currentConnection_ ? currentConnection_() : 0;
  if (connection == 0) return {};
  const std::string client = clientAddressOf(*ctx_.platform.ras, connection);
  const auto address = dottedToNetwork(client);
  if (address) {
    for (const auto& a : addresses)
      if (a.addr == *address) return {a.ifIndex};
  }
  // A dial under way, or a connection whose interface cannot be told: every
  // dial-up connection's default route may be the VPN's and stays.
  std::vector<std::uint32_t> dialUp;
  for (const auto& a : adapters)
    if (a.ifType == kIfTypePpp) dialUp.push_back(a.ifIndex);
  logInfo("lock: the connection's interface is not known yet; the default routes of dial-up connections are kept");
  return dialUp;
}

LockRepair NetworkConfiguration::repairLock() {
  IpHelper& ip = *ctx_.platform.ipHelper;
  LockHoldView view;
  // If any table cannot be read, an empty repair is returned and nothing is changed.
  if (ip.forwardTable(view.table, true) != 0 || ip.addressTable(view.addresses, false) != 0 ||
      ip.adapters(view.adapters) != 0) {
    logWarn("lock: the routing table or the adapters cannot be read; the lock is not checked");
    return {};
  }
  view.keptInterfaces = vpnInterfaces(view.addresses, view.adapters);
  view.lockGateway = lockGateway_;
  view.lockIfIndex = lockIfIndex_;
  // Only the first server host route and at most the first two DNS host routes are checked against
  // the gateway now.
  if (serverHostRouteAdded && !routes.serverHostRoute.empty())
    view.hostRoutes.push_back(routes.serverHostRoute[0].destination);
  if (dnsHostRoutesAdded)
    for (std::size_t i = 0; i < 2 && i < routes.dnsHostRoutes.size(); ++i)
      view.hostRoutes.push_back(routes.dnsHostRoutes[i].destination);
  const LockHoldPlan plan = planLockHold(view);

  LockRepair repair;
  repair.gateway = plan.gateway;
  repair.gatewayMoved = plan.moved;
  if (!plan.defaultRoutes.empty()) {
    // Recorded before the delete, as the lock's first delete was.
    const auto results = changes.deleteRoutes(plan.defaultRoutes);
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (results[i] == 0) {
        ++repair.defaultRoutesDeleted;
        logInfo("lock: default route " + describeRoute(plan.defaultRoutes[i]) + " came back; deleted again");
      } else {
        logWarn("lock: default route " + describeRoute(plan.defaultRoutes[i]) + " came back and could not be deleted (" +
                std::to_string(results[i]) + ")");
      }
    }
  }
  // With no gateway now, lockGateway_ keeps the old value, so later holds compare against it
  // again.
  if (plan.gateway.empty()) return repair;
  if (plan.moved) {
    logInfo("lock: the computer is on another network: gateway " + plan.gateway + " on interface " +
            std::to_string(plan.gatewayInterface) + " (was " + lockGateway_ + " on interface " +
            std::to_string(lockIfIndex_) + "); the host routes follow");
    if (!plan.oldHostRoutes.empty()) {
      int removed = 0;
      // Each rc == 0 adds 1 to removed.
      for (int rc : changes.deleteRoutes(plan.oldHostRoutes)) removed += rc == 0;
      logInfo("lock: host routes through the old gateway, " + std::to_string(removed) + " removed");
    }
  }
  // lockGateway_ and lockIfIndex_ are updated even when the network has not moved, which picks up
  // an interface that was unknown before.
  lockGateway_ = plan.gateway;
  lockIfIndex_ = plan.gatewayInterface;
  if (plan.addHostRoutes) {
    // useLockGateway runs before the reloads, so the host routes are added again through the
    // gateway just stored.
    useLockGateway();
    if (dnsHostRoutesAdded) {
      routes.loadDnsHostRoutes("");  // the same servers, through the gateway now
      routes.addDnsHostRoutes();
    }
    if (serverHostRouteAdded && !routes.serverHostRoute.empty()) {
      const std::string server = routes.serverHostRoute[0].destination;  // the load clears the slot first
      routes.loadServerHostRoute(server);
      routes.addServerHostRoute();
    }
  }
  return repair;
}

// Returns "" when there is no resolver or the name does not resolve; only the second case is
// logged.
std::string NetworkConfiguration::lookupHost(const std::string& host) {
  if (!ctx_.platform.resolver) return {};
  HostLookup found = zq::lookupHost(*ctx_.platform.resolver, host);
  if (!found.found) logWarn("lookuphost: " + host + " does not resolve");
  return found.found ? found.address : std::string();
}

// ---------------------------------------------------------------- connected

bool NetworkConfiguration::installRouteTypeRoutes(const std::string& routeType) {
  // An empty route type, or routes already added, counts as complete. routeTypeRoutesAdded marks
  // the step done even after a partial add, so the add is not repeated.
  if (routeTypeRoutesAdded || routeType.empty()) return true;
  bool complete = false;
  if (guardStep("route-type routes", [&] {
        routes.loadRouteTypeRoutes(routeType);
        routes.addRouteTypeRoutes();
        complete = routes.lastAddComplete();
      }))
    routeTypeRoutesAdded = true;
  return complete;
}

bool NetworkConfiguration::applyVpnDns() {
  bool written = false;
  // false both when the step fails and when applyChosenDns reports nothing written.
  guardStep("VPN DNS", [&] { written = dns.applyChosenDns(); });
  return written;
}

// ---------------------------------------------------------------- ended, exit

bool NetworkConfiguration::restoreDns() {
  bool done = guardStep("restore local DNS", [&] { dns.restoreLocalDns(); });
  // The VPN adapter's value too, so no adapter keeps the client's list.
  int refused = 0;
  // The guard step sits left of &&, so the VPN adapter's restore runs even when the local restore
  // failed.
  done = guardStep("restore VPN adapter DNS", [&] { refused = changes.restoreNameServersExcept(dns.localAdapter); }) && done;
  return done && refused == 0;
}

void NetworkConfiguration::releaseNetworkChanges() {
  // A disconnect leaves the direct route and the lock's deleted default routes as they are;
  // cleanUpRoutes handles those.
  if (routeTypeRoutesAdded) {
    guardStep("remove route-type routes", [&] { routes.deleteRouteTypeRoutes(); });
    routeTypeRoutesAdded = false;
  }
  if (serverHostRouteAdded) {
    guardStep("remove server host route", [&] { routes.deleteServerHostRoute(); });
    serverHostRouteAdded = false;
  }
  if (dnsHostRoutesAdded) {
    guardStep("remove DNS host routes", [&] { routes.deleteDnsHostRoutes(); });
    dnsHostRoutesAdded = false;
  }
  restoreDns();
  // The lock keeps IPv6 blocked with the rest; without it the block goes with the connection.
  if (!defaultRouteDeleted) liftIpv6Block("connection ended: IPv6 block");
}

void NetworkConfiguration::cleanUpRoutes() {
  // Each removal is its own guard step, so one failure does not stop the rest; the flags are not
  // cleared here.
  if (routeTypeRoutesAdded) guardStep("exit: route-type routes", [&] { routes.deleteRouteTypeRoutes(); });
  if (directRouteAdded) guardStep("exit: direct route", [&] { routes.deleteDirectRoute(); });
  if (serverHostRouteAdded) guardStep("exit: server host route", [&] { routes.deleteServerHostRoute(); });
  if (dnsHostRoutesAdded) guardStep("exit: DNS host routes", [&] { routes.deleteDnsHostRoutes(); });
  putBackDefaultRoute();
}

void NetworkConfiguration::restoreLocalDns(bool tellUser) {
  restoreDns();
  // A clean exit: the record keeps only what could not be undone.
  NetworkJournal left;
  // closeAtExit runs after restoreDns, so the record keeps only the values that are still the
  // client's after this attempt.
  guardStep("exit: narrowing the network record", [&] { left = changes.closeAtExit(); });
  if (!tellUser) return;
  // The default route given back is the current network's, not the one the lock took.
  const std::string moved =
      givenBackGateway_.empty() ? std::string() : defaultRouteReplacedText(replacedGateway_, givenBackGateway_, ctx_.texts);
  if (!left.empty())
    ctx_.dialogs.warning(exitNotice(left, ctx_.texts) + (moved.empty() ? "" : "\r\n" + moved));
  else if (!moved.empty())
    ctx_.dialogs.information(moved);
}

void NetworkConfiguration::putBackDnsServers() { restoreDns(); }

// defaultRouteDeleted is cleared even if the give-back failed. The replaced and given-back
// gateways are kept only when the gateway changed and one was recorded.
void NetworkConfiguration::putBackDefaultRoute() {
  if (!defaultRouteDeleted) return;
  const std::string recorded = lockGateway_;
  const std::string instead = giveBackDefaultRoute("exit: default route back");
  if (!instead.empty() && !recorded.empty()) {
    replacedGateway_ = recorded;
    givenBackGateway_ = instead;
  }
  defaultRouteDeleted = false;
}

}  // namespace zq
