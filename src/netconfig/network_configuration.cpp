#include "netconfig/network_configuration.h"

#include <stdexcept>

#include "core/remembered_language.h"
#include "netconfig/network_notices.h"
#include "platform/diag_log.h"
#include "service/host_lookup.h"

namespace zq {

void offerRouteTypes(MainControls& main, const RouteStore& store) {
  std::vector<std::string> routeTypes{"全局加速"};
  for (const auto& name : store.sectionNames()) routeTypes.push_back(name);
  main.routeTypeBox.setItems(routeTypes);
  main.routeTypeBox.setItemIndex(0);
}

std::string clientAddressOf(RasApi& ras, RasHandle connection) {
  if (connection == 0) return {};
  std::string client, server;
  if (!ras.projection(connection, client, server).ok()) return {};
  return client;
}

NetworkConfiguration::NetworkConfiguration(AppContext& ctx, const RouteStore& store,
                                           std::function<RasHandle()> currentConnection)
    : changes(*ctx.platform.ipHelper, *ctx.platform.registry),
      routes(*ctx.platform.ipHelper, changes, store,
             RouteTableInputs{[this] { return vpnClientAddress(); }, [&ctx] { return ctx.session.directIp; },
                              [&ctx] { return ctx.texts.english(); }}),
      dns(*ctx.platform.ipHelper, *ctx.platform.registry, changes, [this] { return vpnClientAddress(); }),
      ctx_(ctx),
      currentConnection_(std::move(currentConnection)) {}

std::string NetworkConfiguration::vpnClientAddress() {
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
  if (!report.hadRecord) return;
  // What could not be undone stays recorded: this run's record keeps it.
  changes.adopt(report.outstanding);
  // The login has not run yet: the language of the last one.
  Session remembered;
  remembered.languageIndex = rememberedLanguageIndex(*ctx_.platform.registry);
  const Texts texts(remembered, *ctx_.platform.charMapping);
  const std::string text = restoreNotice(report, texts);
  if (report.anyFailed())
    ctx_.dialogs.warning(text);
  else
    ctx_.dialogs.information(text);
}

void NetworkConfiguration::selectGlobalRoutes() { routes.loadDirectRoute(); }

void NetworkConfiguration::selectRouteSet(const std::string& name) { routes.loadRouteTypeRoutes(name); }

void NetworkConfiguration::recordDialUp(const std::string& entryName) {
  if (!changes.dialUpStarting(entryName))
    logWarn("connect: the dial-up connection " + entryName + " is not recorded; a kill would leave it up");
}

void NetworkConfiguration::forgetDialUp(const std::string& entryName) { changes.dialUpHungUp(entryName); }

// ---------------------------------------------------------------- before dialling

void NetworkConfiguration::installGlobalRoute(bool globalRoutingSelected) {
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
      guardStep("lock: delete default routes", [&] {
        routes.loadDefaultRoutes();
        lockGateway_ = routes.defaultGateway;
        lockIfIndex_ = routes.defaultGatewayInterface;
        routes.deleteDefaultRoutes();
      });
      defaultRouteDeleted = true;
    }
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
        routes.loadServerHostRoute(serverAddress ? serverAddress() : std::string());
        routes.addServerHostRoute();
      });
      serverHostRouteAdded = true;
    }
    return;
  }
  if (defaultRouteDeleted) {
    logInfo("local network lock: off");
    useLockGateway();
    guardStep("unlock: default route back", [&] {
      routes.loadRestoredDefaultRoute();
      routes.addRestoredDefaultRoute();
    });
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

void NetworkConfiguration::useLockGateway() {
  if (!defaultRouteDeleted) return;
  routes.defaultGateway = lockGateway_;
  routes.defaultGatewayInterface = lockIfIndex_;
}

LockRepair NetworkConfiguration::holdLock() {
  if (!defaultRouteDeleted) return {};
  throw std::logic_error("holding the lock through network changes is not built yet");
}

std::string NetworkConfiguration::lookupHost(const std::string& host) {
  if (!ctx_.platform.resolver) return {};
  HostLookup found = zq::lookupHost(*ctx_.platform.resolver, host);
  if (!found.found) logWarn("lookuphost: " + host + " does not resolve");
  return found.found ? found.address : std::string();
}

// ---------------------------------------------------------------- connected

bool NetworkConfiguration::installRouteTypeRoutes(const std::string& routeType) {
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
  guardStep("VPN DNS", [&] { written = dns.applyChosenDns(); });
  return written;
}

// ---------------------------------------------------------------- ended, exit

bool NetworkConfiguration::restoreDns() {
  bool done = guardStep("restore local DNS", [&] { dns.restoreLocalDns(); });
  // The VPN adapter's value too, so no adapter keeps the client's list.
  int refused = 0;
  done = guardStep("restore VPN adapter DNS", [&] { refused = changes.restoreNameServersExcept(dns.localAdapter); }) && done;
  return done && refused == 0;
}

void NetworkConfiguration::releaseNetworkChanges() {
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
}

void NetworkConfiguration::cleanUpRoutes() {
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
  guardStep("exit: narrowing the network record", [&] { left = changes.closeAtExit(); });
  if (!left.empty() && tellUser) ctx_.dialogs.warning(exitNotice(left, ctx_.texts));
}

void NetworkConfiguration::putBackDnsServers() { restoreDns(); }

void NetworkConfiguration::putBackDefaultRoute() {
  if (!defaultRouteDeleted) return;
  useLockGateway();
  guardStep("exit: default route back", [&] {
    routes.loadRestoredDefaultRoute();
    routes.addRestoredDefaultRoute();
  });
  defaultRouteDeleted = false;
}

}  // namespace zq
