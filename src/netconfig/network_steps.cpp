#include "netconfig/network_steps.h"

#include "platform/diag_log.h"
#include "service/host_lookup.h"

namespace zq {

void offerRouteTypes(MainControls& main, const RouteStore& store) {
  std::vector<std::string> routeTypes{"全局加速"};
  for (const auto& name : store.sectionNames()) routeTypes.push_back(name);
  main.routeTypeBox.setItems(routeTypes);
  main.routeTypeBox.setItemIndex(0);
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
             RouteTableInputs{orDialer(ctx, vpnClientAddress), [&ctx] { return ctx.session.directIp; },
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

void NetworkSteps::selectGlobalRoutes() { routes.loadRouterList2("aa"); }

void NetworkSteps::selectRouteSet(const std::string& name) { routes.loadRouterList(name); }

// ---------------------------------------------------------------- before dialling

void NetworkSteps::installGlobalRoute(bool globalRoutingSelected) {
  if (routerList2Added || !globalRoutingSelected) return;
  if (guardStep("global direct route", [&] {
        routes.loadRouterList2("aa");
        routes.addRouterList2();
      }))
    routerList2Added = true;
}

void NetworkSteps::applyLocalLock(bool stoplocalOn, const std::function<std::string()>& serverAddress) {
  if (stoplocalOn) {
    if (!defaultRouteDeleted) logInfo("local network lock: on");
    if (!defaultRouteDeleted) {
      guardStep("lock: delete default routes", [&] {
        routes.loadRouterListDef();
        lockGateway_ = routes.routerGatewayDef;
        lockIfIndex_ = routes.ifIndexDef;
        routes.delRouterListDef();
      });
      defaultRouteDeleted = true;
    }
    useLockGateway();
    if (!routerListDnsAdded) {
      guardStep("lock: DNS host routes", [&] {
        routes.loadRouterListDns(dns.localDns);
        routes.addRouterListDns();
      });
      routerListDnsAdded = true;
    }
    if (!routerListIpAdded) {
      guardStep("lock: server host route", [&] {
        routes.loadRouterListIp(serverAddress ? serverAddress() : std::string());
        routes.addRouterListIp();
      });
      routerListIpAdded = true;
    }
    return;
  }
  if (defaultRouteDeleted) {
    logInfo("local network lock: off");
    useLockGateway();
    guardStep("unlock: default route back", [&] {
      routes.loadRouterListDef2();
      routes.addRouterListDef2();
    });
    defaultRouteDeleted = false;
  }
  if (routerListDnsAdded) {
    guardStep("unlock: DNS host routes", [&] { routes.delRouterListDns(); });
    routerListDnsAdded = false;
  }
  if (routerListIpAdded) {
    guardStep("unlock: server host route", [&] { routes.delRouterListIp(); });
    routerListIpAdded = false;
  }
}

void NetworkSteps::useLockGateway() {
  if (!defaultRouteDeleted) return;
  routes.routerGatewayDef = lockGateway_;
  routes.ifIndexDef = lockIfIndex_;
}

std::string NetworkSteps::lookupHost(const std::string& host) {
  if (!ctx_.platform.resolver) return {};
  HostLookup found = zq::lookupHost(*ctx_.platform.resolver, host);
  if (!found.found) logWarn("lookuphost: " + host + " does not resolve");
  return found.found ? found.address : std::string();
}

// ---------------------------------------------------------------- connected

void NetworkSteps::installRouteTypeRoutes(const std::string& routeTypeBox) {
  if (routerListAdded || routeTypeBox.empty()) return;
  if (guardStep("route-type routes", [&] {
        routes.loadRouterList(routeTypeBox);
        routes.addRouterList();
      }))
    routerListAdded = true;
}

void NetworkSteps::applyVpnDns() {
  guardStep("VPN DNS", [&] { dns.applyChosenDns(); });
}

// ---------------------------------------------------------------- ended, exit

void NetworkSteps::restoreDns() {
  guardStep("restore local DNS", [&] { dns.restoreLocalDns(); });
  // The VPN adapter's value too, so no adapter keeps the client's list.
  guardStep("restore VPN adapter DNS", [&] { changes.restoreNameServersExcept(dns.localAdapter); });
}

void NetworkSteps::releaseNetworkChanges() {
  if (routerListAdded) {
    guardStep("remove route-type routes", [&] { routes.delRouterList(); });
    routerListAdded = false;
  }
  if (routerListIpAdded) {
    guardStep("remove server host route", [&] { routes.delRouterListIp(); });
    routerListIpAdded = false;
  }
  if (routerListDnsAdded) {
    guardStep("remove DNS host routes", [&] { routes.delRouterListDns(); });
    routerListDnsAdded = false;
  }
  restoreDns();
}

void NetworkSteps::cleanUpRoutes() {
  if (routerListAdded) guardStep("exit: route-type routes", [&] { routes.delRouterList(); });
  if (routerList2Added) guardStep("exit: direct route", [&] { routes.delRouterList2(); });
  if (routerListIpAdded) guardStep("exit: server host route", [&] { routes.delRouterListIp(); });
  if (routerListDnsAdded) guardStep("exit: DNS host routes", [&] { routes.delRouterListDns(); });
  if (defaultRouteDeleted) {
    useLockGateway();
    guardStep("exit: default route back", [&] {
      routes.loadRouterListDef2();
      routes.addRouterListDef2();
    });
    defaultRouteDeleted = false;
  }
}

void NetworkSteps::restoreLocalDns() {
  restoreDns();
  // A clean exit: nothing is left for the next start to undo.
  guardStep("clear network record", [&] { changes.clear(); });
}

}  // namespace zq
