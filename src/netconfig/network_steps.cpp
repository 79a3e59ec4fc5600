/*
 * Carries out one run's network changes through three members built over the same platform
 * handles. `changes` records what is altered, `routes` edits the route table, and `dns` edits the
 * adapters' DNS values; `routes` and `dns` both receive `changes` and a callback for the VPN
 * client address. The public flags record what this run installed, so the release and exit steps
 * undo only those, and a repeated install adds nothing. The lock saves the default gateway and
 * interface before deleting the default routes, and `useLockGateway` writes them back into
 * `routes` before any later step reads them. Exit runs `cleanUpRoutes` first, then
 * `restoreLocalDns`, which narrows the record.
 */
#include "netconfig/network_steps.h"

#include <stdexcept>

#include "core/remembered_language.h"
#include "netconfig/network_notices.h"
#include "platform/diag_log.h"
#include "service/host_lookup.h"

namespace zq {

// Index 0 is always the fixed global entry, and the store's section names follow in order; for
// sections A and B the items are [global, A, B], with index 0 selected.
void offerRouteTypes(MainControls& main, const RouteStore& store) {
  std::vector<std::string> routeTypes{"全局加速"};
  for (const auto& name : store.sectionNames()) routeTypes.push_back(name);
  main.routeTypeBox.setItems(routeTypes);
  main.routeTypeBox.setItemIndex(0);
}

// A 0 handle gives "" without asking the dialer, and so does a projection that does not report ok.
std::string clientAddressOf(RasApi& ras, RasHandle connection) {
  if (connection == 0) return {};
  std::string client, server;
  if (!ras.projection(connection, client, server).ok()) return {};
  return client;
}

// The address callbacks capture `this` and read `ctx_` and `currentConnection_` only when called,
// after construction; `changes` is declared before `routes` and `dns`, so it is built before they
// take it.
NetworkSteps::NetworkSteps(AppContext& ctx, const RouteStore& store, std::function<RasHandle()> currentConnection)
    : changes(*ctx.platform.ipHelper, *ctx.platform.registry),
      routes(*ctx.platform.ipHelper, changes, store,
             RouteTableInputs{[this] { return vpnClientAddress(); }, [&ctx] { return ctx.session.directIp; },
                              [&ctx] { return ctx.texts.english(); }}),
      dns(*ctx.platform.ipHelper, *ctx.platform.registry, changes, [this] { return vpnClientAddress(); }),
      ctx_(ctx),
      currentConnection_(std::move(currentConnection)) {}

// With no connection callback the handle is 0, so the result is "" and a warning is logged; a
// missing dialer throws instead.
std::string NetworkSteps::vpnClientAddress() {
  if (!ctx_.platform.ras) throw std::logic_error("no dialer to ask for the connection's client address");
  const RasHandle connection = currentConnection_ ? currentConnection_() : 0;
  const std::string client = clientAddressOf(*ctx_.platform.ras, connection);
  if (client.empty()) logWarn("the current connection has no client address");
  return client;
}

void NetworkSteps::restoreAfterUncleanExit() {
  UndoReport report;
  // If the guarded call does not complete, `report` keeps `hadRecord` false and no notice is
  // shown.
  guardStep("network restore", [&] { report = zq::restoreAfterUncleanExit(*ctx_.platform.ipHelper, *ctx_.platform.registry); });
  if (!report.hadRecord) return;
  // What could not be undone stays recorded: this run's record keeps it.
  changes.adopt(report.outstanding);
  // The login has not run yet: the language of the last one.
  Session remembered;
  remembered.languageIndex = rememberedLanguageIndex(*ctx_.platform.registry);
  const Texts texts(remembered, *ctx_.platform.charMapping);
  const std::string text = restoreNotice(report, texts);
  // A single notice: a warning when anything failed, otherwise information.
  if (report.anyFailed())
    ctx_.dialogs.warning(text);
  else
    ctx_.dialogs.information(text);
}

// Only loads the direct route's list; it is added later, by `installGlobalRoute`.
void NetworkSteps::selectGlobalRoutes() { routes.loadRouterList2("aa"); }

void NetworkSteps::selectRouteSet(const std::string& name) { routes.loadRouterList(name); }

// ---------------------------------------------------------------- before dialling

void NetworkSteps::installGlobalRoute(bool globalRoutingSelected) {
  // Once per run: `routerList2Added` is cleared nowhere in this code.
  if (routerList2Added || !globalRoutingSelected) return;
  // The flag is set only when the guard returns true, so a failed attempt is made again at the
  // next dial.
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
      // The gateway and interface are saved before the delete, because afterwards a look-up would
      // find no default route.
      guardStep("lock: delete default routes", [&] {
        routes.loadRouterListDef();
        lockGateway_ = routes.routerGatewayDef;
        lockIfIndex_ = routes.ifIndexDef;
        routes.delRouterListDef();
      });
      defaultRouteDeleted = true;
    }
    // Before the host routes are loaded, so that they go through the saved gateway and not a fresh
    // look-up.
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
        // The server is resolved only here, the first time the lock is applied; with no callback
        // an empty address is loaded.
        routes.loadRouterListIp(serverAddress ? serverAddress() : std::string());
        routes.addRouterListIp();
      });
      routerListIpAdded = true;
    }
    return;
  }
  // Release order: the default route goes back first, through the saved gateway, and then the two
  // kinds of host routes are removed.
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

// A no-op unless the lock holds the default routes.
void NetworkSteps::useLockGateway() {
  if (!defaultRouteDeleted) return;
  routes.routerGatewayDef = lockGateway_;
  routes.ifIndexDef = lockIfIndex_;
}

std::string NetworkSteps::lookupHost(const std::string& host) {
  // Without a resolver the result is "" and nothing is logged.
  if (!ctx_.platform.resolver) return {};
  HostLookup found = zq::lookupHost(*ctx_.platform.resolver, host);
  if (!found.found) logWarn("lookuphost: " + host + " does not resolve");
  return found.found ? found.address : std::string();
}

// ---------------------------------------------------------------- connected

bool NetworkSteps::installRouteTypeRoutes(const std::string& routeTypeBox) {
  // Nothing to do counts as complete, so no route type, or routes already added, returns true.
  if (routerListAdded || routeTypeBox.empty()) return true;
  bool complete = false;
  if (guardStep("route-type routes", [&] {
        routes.loadRouterList(routeTypeBox);
        routes.addRouterList();
        // The result is false when the body stops before this line.
        complete = routes.lastAddComplete();
      }))
    routerListAdded = true;
  return complete;
}

bool NetworkSteps::applyVpnDns() {
  bool written = false;
  guardStep("VPN DNS", [&] { written = dns.applyChosenDns(); });
  return written;
}

// ---------------------------------------------------------------- ended, exit

bool NetworkSteps::restoreDns() {
  // The guard call stands before `&& done`, so the VPN adapter step runs even when the local step
  // failed.
  bool done = guardStep("restore local DNS", [&] { dns.restoreLocalDns(); });
  // The VPN adapter's value too, so no adapter keeps the client's list.
  int refused = 0;
  done = guardStep("restore VPN adapter DNS", [&] { refused = changes.restoreNameServersExcept(dns.localAdapter); }) && done;
  // True only when both steps completed and no "NameServer" value was refused.
  return done && refused == 0;
}

// Clears only what a connection added; the direct route and the lock's deleted default routes stay
// as they are. The flags are reset, so the next connection adds its routes again.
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
  // The added routes are removed before the default route is put back.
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

void NetworkSteps::restoreLocalDns(bool tellUser) {
  // The DNS values come back before the record is narrowed, so `closeAtExit` sees what the restore
  // could not undo.
  restoreDns();
  // A clean exit: the record keeps only what could not be undone.
  NetworkJournal left;
  guardStep("exit: narrowing the network record", [&] { left = changes.closeAtExit(); });
  // Shown only when something stays recorded and `tellUser` is set.
  if (!left.empty() && tellUser) ctx_.dialogs.warning(exitNotice(left, ctx_.texts));
}

}  // namespace zq
