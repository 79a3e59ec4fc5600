#pragma once
// The network changes of one run, as the connection and the main window ask
// for them, in their moments: at start (undoing what an earlier run left, the
// route lists, the local DNS setting), when the route type is chosen, before a
// dial (the direct route, the local network lock), once connected (the route
// type's routes, the DNS servers), when a connection ends, and at exit.
#include <functional>
#include <string>

namespace zq {

// What one look at the network by the lock did.
struct LockRepair {
  int defaultRoutesDeleted = 0;  // default routes that had come back
  bool gatewayMoved = false;     // the computer is on another network: host routes moved
  std::string gateway;           // the local default gateway now ("" when none)
  bool anything() const { return defaultRoutesDeleted > 0 || gatewayMoved; }
};

// What the IPv6 block has for the user once a line is connected.
enum class Ipv6BlockNews {
  Nothing,
  Blocked,  // in force: said once a run, on a computer with IPv6 to the internet
  Failed,   // it could not be put in force: IPv6 may leave beside the tunnel
};

class NetworkSession {
 public:
  virtual ~NetworkSession() = default;

  // Start: gives back a network an earlier run left changed (one notice).
  virtual void restoreAfterUncleanExit() = 0;
  // Start: gives the route lists their slots.
  virtual void sizeRouteLists() = 0;
  // First show: the local adapter's DNS setting and the user's DNS choice.
  virtual void startupDns() = 0;

  // The route type box: index 0 prepares the direct route, any other entry
  // loads the named route set.
  virtual void selectGlobalRoutes() = 0;
  virtual void selectRouteSet(const std::string& name) = 0;

  // The dial-up connection under the dial's entry name: recorded before the
  // dial starts and forgotten once it is hung up, so that a start after a
  // kill hangs up what this run left up.
  virtual void recordDialUp(const std::string& entryName) = 0;
  virtual void forgetDialUp(const std::string& entryName) = 0;

  // Before a dial: the direct route, once per run, in global routing.
  virtual void installGlobalRoute(bool globalRoutingSelected) = 0;
  // Before a dial, before the lock: IPv6 beside the tunnel is blocked (the
  // lines carry IPv4 only). The block stays while the lock is in force and is
  // lifted when a connection ends without it, and at exit.
  virtual void blockIpv6() = 0;
  // The block is wanted now (in force, or to be tried again at the next look).
  virtual bool ipv6BlockInForce() const = 0;
  // Connected: what to tell about the block (each news once).
  virtual Ipv6BlockNews takeIpv6BlockNews() = 0;
  // Exit, once the line is hung up: the block lifted.
  virtual void giveIpv6Back() = 0;
  // Before a dial: the local network lock, applied (`lockWanted`) or
  // released; `serverAddress` resolves the line's server when called.
  virtual void applyLocalLock(bool lockWanted, const std::function<std::string()>& serverAddress) = 0;
  // The lock deleted the default routes and has not given them back yet
  // (it holds while disconnected too, until a dial without it, or the exit).
  virtual bool lockInForce() const = 0;
  // The system changed the network while the lock or the IPv6 block is in
  // force: a default route that came back on an interface other than the VPN
  // connection's is deleted again (recorded first), the lock's host routes
  // follow the gateway the computer has now, and the IPv6 block lets through
  // the on-link prefixes the computer has now. Touches nothing when neither
  // is in force.
  virtual LockRepair holdLock() = 0;
  // Host name to dotted IPv4; "" when it cannot be resolved.
  virtual std::string lookupHost(const std::string& host) = 0;

  // Connected. Each is false when it could not do all it had to (the
  // connection stays up; the caller tells the user).
  virtual bool installRouteTypeRoutes(const std::string& routeType) = 0;
  virtual bool applyVpnDns() = 0;

  // A connection ended (failed dial, drop, disconnect): its routes go and the
  // local DNS setting comes back.
  virtual void releaseNetworkChanges() = 0;

  // Exit, in two steps: the routes, then the DNS setting; what could not be
  // undone is kept for the next start and, when `tellUser`, shown.
  virtual void cleanUpRoutes() = 0;
  virtual void restoreLocalDns(bool tellUser) = 0;

  // The end of the user's session, which the system cuts short after a few
  // seconds, first puts back what outlives a restart (the adapters'
  // "NameServer" values), then the default route the lock deleted; the two
  // exit steps above follow and find these done.
  virtual void putBackDnsServers() = 0;
  virtual void putBackDefaultRoute() = 0;
};

}  // namespace zq
