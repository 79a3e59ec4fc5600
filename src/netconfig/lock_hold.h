#pragma once
// What the local network lock does when the system changed the network while
// it holds: which default routes that came back go again, which gateway the
// computer has now, and whether the lock's host routes (the line server's, the
// DNS servers') move to it or are added again. A plan over one look at the
// tables; the network session applies it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/iphelper.h"

namespace zq {

struct LockHoldView {
  std::vector<IpForwardRow> table;              // the forward table, sorted
  std::vector<IpAddrRow> addresses;
  std::vector<AdapterInfo> adapters;
  std::vector<std::uint32_t> keptInterfaces;    // the VPN connection's: its default route stays
  std::string lockGateway;                      // the gateway the lock's host routes go through
  std::uint32_t lockIfIndex = 0;
  std::vector<std::string> hostRoutes;          // destinations of the lock's host routes in place
};

struct LockHoldPlan {
  std::vector<IpForwardRow> defaultRoutes;      // came back: deleted again
  std::string gateway;                          // the local default gateway now; "" when none
  std::uint32_t gatewayInterface = 0;
  bool moved = false;                           // the computer is on another network than the lock's
  std::vector<IpForwardRow> oldHostRoutes;      // the host routes through the lock's old gateway
  bool addHostRoutes = false;                   // (again) through `gateway`
};

// The gateway now, of a default route whose gateway its interface reaches: one
// that came back, not a dial-up connection's (the lock's own when it is among
// them, else the lowest metric); else the lock's while its interface reaches
// it; else a dial-up connection's that came back (a PPPoE link, the only
// network); else the gateway the adapters are configured with.
LockHoldPlan planLockHold(const LockHoldView& view);

}  // namespace zq
