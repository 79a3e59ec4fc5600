#include "netconfig/lock_hold.h"

#include <algorithm>
#include <utility>

#include "netconfig/adapter_queries.h"

namespace zq {

namespace {

bool among(const std::vector<std::uint32_t>& list, std::uint32_t v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

std::vector<std::uint32_t> dialUpInterfaces(const std::vector<AdapterInfo>& adapters) {
  std::vector<std::uint32_t> out;
  for (const auto& a : adapters)
    if (a.ifType == kIfTypePpp) out.push_back(a.ifIndex);
  return out;
}

// Of the default routes that came back whose gateway their interface
// reaches, the lock's own, else the lowest metric; of dial-up connections'
// routes (`dialUp`) or of the others.
const IpForwardRow* cameBackThrough(const std::vector<IpForwardRow>& back, const LockHoldView& view, bool dialUp) {
  const auto lockGateway = dottedToNetwork(view.lockGateway);
  const auto dialUps = dialUpInterfaces(view.adapters);
  auto rank = [&](const IpForwardRow& r) {
    return std::pair(!(lockGateway && r.nextHop == *lockGateway && r.ifIndex == view.lockIfIndex), r.metric1);
  };
  const IpForwardRow* best = nullptr;
  for (const auto& r : back) {
    if (among(dialUps, r.ifIndex) != dialUp || !gatewayReachable(view.addresses, r.ifIndex, r.nextHop)) continue;
    if (!best || rank(r) < rank(*best)) best = &r;
  }
  return best;
}

}  // namespace

LockHoldPlan planLockHold(const LockHoldView& view) {
  LockHoldPlan plan;
  for (const auto& r : view.table)
    if (isDefaultRoute(r) && !among(view.keptInterfaces, r.ifIndex)) plan.defaultRoutes.push_back(r);

  const auto lock = dottedToNetwork(view.lockGateway);
  const IpForwardRow* through = nullptr;
  if ((through = cameBackThrough(plan.defaultRoutes, view, false))) {
    plan.gateway = networkToDotted(through->nextHop);
    plan.gatewayInterface = through->ifIndex;
  } else if (lock && gatewayReachable(view.addresses, view.lockIfIndex, *lock)) {
    plan.gateway = view.lockGateway;
    plan.gatewayInterface = view.lockIfIndex;
  } else if ((through = cameBackThrough(plan.defaultRoutes, view, true))) {
    plan.gateway = networkToDotted(through->nextHop);  // a PPPoE link, the only network
    plan.gatewayInterface = through->ifIndex;
  } else if (const auto configured = configuredGateway(view.adapters, view.addresses)) {
    plan.gateway = configured->address;
    plan.gatewayInterface = configured->ifIndex;
  }
  if (plan.gateway.empty()) return plan;  // no network now: the host routes wait for one

  // The lock's interface unknown (its gateway had no neighbour entry) and the
  // same gateway now: the same network, its interface found.
  plan.moved = plan.gateway != view.lockGateway ||
               (view.lockIfIndex != kNoNeighbourIfIndex && plan.gatewayInterface != view.lockIfIndex);
  const auto gateway = dottedToNetwork(plan.gateway);
  const auto oldGateway = dottedToNetwork(view.lockGateway);
  for (const auto& destination : view.hostRoutes) {
    const auto dest = dottedToNetwork(destination);
    if (!dest) continue;
    bool there = false;
    for (const auto& r : view.table) {
      if (r.dest != *dest || r.mask != 0xFFFFFFFF) continue;
      if (r.nextHop == *gateway && r.ifIndex == plan.gatewayInterface)
        there = true;
      else if (plan.moved && oldGateway && r.nextHop == *oldGateway)
        plan.oldHostRoutes.push_back(r);
    }
    if (!there) plan.addHostRoutes = true;
  }
  return plan;
}

}  // namespace zq
