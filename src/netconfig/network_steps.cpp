#include "netconfig/network_steps.h"

#include "platform/diag_log.h"
#include "service/host_lookup.h"

namespace zq {

void offerRouteTypes(MainControls& main, const RouteStore& store) {
  std::vector<std::string> routeTypes{"全局加速"};
  for (const auto& name : store.sectionNames()) routeTypes.push_back(name);
  main.routetype.setItems(routeTypes);
  main.routetype.setItemIndex(0);
}

std::string activeVpnClientAddress(RasApi& ras) {
  std::vector<RasConnInfo> connections;
  if (!ras.enumConnections(connections).ok() || connections.empty()) return {};
  std::string client, server;
  if (!ras.projection(connections.front().handle, client, server).ok()) return {};
  return client;
}

namespace {

std::function<std::string()> orDialer(AppContext& ctx, std::function<std::string()> vpnClientAddress) {
  if (vpnClientAddress) return vpnClientAddress;
  return [&ctx] { return ctx.platform.ras ? activeVpnClientAddress(*ctx.platform.ras) : std::string(); };
}

}  // namespace

NetworkSteps::NetworkSteps(AppContext& ctx, const RouteStore& store, std::function<std::string()> vpnClientAddress)
    : changes(*ctx.platform.ipHelper, *ctx.platform.registry),
      routes(*ctx.platform.ipHelper, changes, store,
             RouteTableInputs{orDialer(ctx, vpnClientAddress), [&ctx] { return ctx.session.directip; },
                              [&ctx] { return ctx.texts.english(); }}),
      dns(*ctx.platform.ipHelper, *ctx.platform.registry, changes, orDialer(ctx, vpnClientAddress)),
      ctx_(ctx) {}

void NetworkSteps::restoreAfterUncleanExit() {
  bool restored = false;
  guardStep("network restore", [&] { restored = zq::restoreAfterUncleanExit(*ctx_.platform.ipHelper, *ctx_.platform.registry); });
  if (restored)
    ctx_.dialogs.information(ctx_.texts.pick(
        "The program did not exit cleanly last time. Its changes to the routes and DNS servers have been undone "
        "and the network is restored.",
        "程序上次没有正常退出，已撤销它对路由表和DNS的修改，网络已恢复。"));
}

void NetworkSteps::selectGlobalRoutes() { routes.loadrouterlist2("aa"); }

void NetworkSteps::selectRouteSet(const std::string& name) { routes.loadrouterlist(name); }

// ---------------------------------------------------------------- before dialling

void NetworkSteps::installGlobalRoute(bool globalRoutingSelected) {
  if (routerlist2added || !globalRoutingSelected) return;
  if (guardStep("global direct route", [&] {
        routes.loadrouterlist2("aa");
        routes.addrouterlist2();
      }))
    routerlist2added = true;
}

void NetworkSteps::applyLocalLock(bool stoplocalOn, const std::function<std::string()>& serverAddress) {
  if (stoplocalOn) {
    if (!defroutedeleted) logInfo("local network lock: on");
    if (!defroutedeleted) {
      guardStep("lock: delete default routes", [&] {
        routes.loadrouterlistdef();
        lockGateway_ = routes.routergwdef;
        lockIfIndex_ = routes.ifindexdef;
        routes.delrouterlistdef();
      });
      defroutedeleted = true;
    }
    useLockGateway();
    if (!routerlistdnsadded) {
      guardStep("lock: DNS host routes", [&] {
        routes.loadrouterlistdns(dns.localdns);
        routes.addrouterlistdns();
      });
      routerlistdnsadded = true;
    }
    if (!routerlistipadded) {
      guardStep("lock: server host route", [&] {
        routes.loadrouterlistip(serverAddress ? serverAddress() : std::string());
        routes.addrouterlistip();
      });
      routerlistipadded = true;
    }
    return;
  }
  if (defroutedeleted) {
    logInfo("local network lock: off");
    useLockGateway();
    guardStep("unlock: default route back", [&] {
      routes.loadrouterlistdef2();
      routes.addrouterlistdef2();
    });
    defroutedeleted = false;
  }
  if (routerlistdnsadded) {
    guardStep("unlock: DNS host routes", [&] { routes.delrouterlistdns(); });
    routerlistdnsadded = false;
  }
  if (routerlistipadded) {
    guardStep("unlock: server host route", [&] { routes.delrouterlistip(); });
    routerlistipadded = false;
  }
}

void NetworkSteps::useLockGateway() {
  if (!defroutedeleted) return;
  routes.routergwdef = lockGateway_;
  routes.ifindexdef = lockIfIndex_;
}

std::string NetworkSteps::lookuphost(const std::string& host) {
  if (!ctx_.platform.resolver) return {};
  HostLookup found = zq::lookuphost(*ctx_.platform.resolver, host);
  if (!found.found) logWarn("lookuphost: " + host + " does not resolve");
  return found.found ? found.address : std::string();
}

// ---------------------------------------------------------------- connected

void NetworkSteps::installRouteTypeRoutes(const std::string& routetype) {
  if (routerlistadded || routetype.empty()) return;
  if (guardStep("route-type routes", [&] {
        routes.loadrouterlist(routetype);
        routes.addrouterlist();
      }))
    routerlistadded = true;
}

void NetworkSteps::applyVpnDns() {
  guardStep("VPN DNS", [&] { dns.applyChosenDns(); });
}

// ---------------------------------------------------------------- ended, exit

void NetworkSteps::restoreDns() {
  guardStep("restore local DNS", [&] { dns.restorelocaldns(); });
  // The VPN adapter's value too, so no adapter keeps the client's list.
  guardStep("restore VPN adapter DNS", [&] { changes.restoreNameServersExcept(dns.localadapter); });
}

void NetworkSteps::releaseNetworkChanges() {
  if (routerlistadded) {
    guardStep("remove route-type routes", [&] { routes.delrouterlist(); });
    routerlistadded = false;
  }
  if (routerlistipadded) {
    guardStep("remove server host route", [&] { routes.delrouterlistip(); });
    routerlistipadded = false;
  }
  if (routerlistdnsadded) {
    guardStep("remove DNS host routes", [&] { routes.delrouterlistdns(); });
    routerlistdnsadded = false;
  }
  restoreDns();
}

void NetworkSteps::cleanuproutes() {
  if (routerlistadded) guardStep("exit: route-type routes", [&] { routes.delrouterlist(); });
  if (routerlist2added) guardStep("exit: direct route", [&] { routes.delrouterlist2(); });
  if (routerlistipadded) guardStep("exit: server host route", [&] { routes.delrouterlistip(); });
  if (routerlistdnsadded) guardStep("exit: DNS host routes", [&] { routes.delrouterlistdns(); });
  if (defroutedeleted) {
    useLockGateway();
    guardStep("exit: default route back", [&] {
      routes.loadrouterlistdef2();
      routes.addrouterlistdef2();
    });
    defroutedeleted = false;
  }
}

void NetworkSteps::restorelocaldns() {
  restoreDns();
  // A clean exit: nothing is left for the next start to undo.
  guardStep("clear network record", [&] { changes.clear(); });
}

}  // namespace zq
