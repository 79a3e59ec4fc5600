#pragma once
// Read-only questions about the computer's network: the local default gateway,
// the interface behind a gateway or a local address, the adapters that carry
// the default gateway and the VPN connection, the interfaces of dial-up
// connections (by the adapter's interface type). Every failure of the IP
// Helper gives the empty answer; nothing here changes the system.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/iphelper.h"

namespace zq {

// Interface indexes no interface has: the system refuses routes on them.
constexpr std::uint32_t kNoNeighbourIfIndex = 65540;
constexpr std::uint32_t kNoAddressIfIndex = 65540000;

inline bool isDefaultRoute(const IpForwardRow& r) { return r.dest == 0 && r.mask == 0; }

// The interfaces of the dial-up (PPP) adapters listed now; nullopt when the
// adapters cannot be read. A default route through one of them belongs to its
// connection, not to the LAN, and ends with it.
std::optional<std::vector<std::uint32_t>> getDialUpInterfaces(IpHelper& ipHelper);
bool throughDialUp(const std::optional<std::vector<std::uint32_t>>& dialUp, const IpForwardRow& row);
// The dial-up interfaces whose default routes end with their connection: all of
// them when `defaultRoutes` holds a default route through another interface (the
// local network's), none when every default route there is a dial-up one (a
// PPPoE broadband link is the local network then, and is given back like one).
std::optional<std::vector<std::uint32_t>> connectionOnlyInterfaces(std::optional<std::vector<std::uint32_t>> dialUp,
                                                                   const std::vector<IpForwardRow>& defaultRoutes);

// The local default gateway, and whether it is a dial-up connection's (then
// the computer has no other).
struct DefaultGateway {
  std::string address;
  bool throughDialUp = false;
  std::uint32_t ifIndex = 0;  // the interface of the route the address was taken from
};
// Next hop of the first row of the sorted forward table: the default route's
// gateway when there is one, otherwise whatever route sorts first. When
// default routes of a dial-up connection sort before the LAN's, the first
// that is not a dial-up connection's.
DefaultGateway findDefaultGateway(IpHelper& ipHelper);
std::string getDefaultGateway(IpHelper& ipHelper);
// Interface of the first neighbour row holding the address; kNoNeighbourIfIndex when none.
std::uint32_t getIfIndexByArp(IpHelper& ipHelper, const std::string& address);
// The interface for routes through the gateway: the neighbour table's for a
// LAN gateway; a dial-up link (PPPoE) has no neighbour, so its default
// route's own interface.
std::uint32_t gatewayInterface(IpHelper& ipHelper, const DefaultGateway& gateway);
// Interface of the first address row (sorted) holding the address; kNoAddressIfIndex when none.
std::uint32_t getIfIndexByAddr(IpHelper& ipHelper, const std::string& address);
// Name of the first adapter whose first gateway is `gateway`; empty when none.
std::string getLocalAdapter(IpHelper& ipHelper, const std::string& gateway);
// Name of the first adapter whose first address is exactly `clientAddress`.
std::string getVpnAdapter(IpHelper& ipHelper, const std::string& clientAddress);

// The gateway can be reached on the interface: one of the interface's
// addresses has a subnet that holds it. False when the interface is gone. (An
// address row 0.0.0.0 is an adapter without an address: it reaches nothing.)
// A next hop of 0.0.0.0 is on-link (a point-to-point link's routes may take
// that form): reached while the interface holds an address.
bool gatewayReachable(const std::vector<IpAddrRow>& addresses, std::uint32_t ifIndex, std::uint32_t gateway);

// The addresses the system has now; nullopt when the address table cannot be read.
std::optional<std::vector<IpAddrRow>> liveAddresses(IpHelper& ipHelper);
// A default route whose gateway the computer can no longer reach (its
// interface is gone, or holds no address of the gateway's network: the
// computer moved) would be a dead route. False when `live` is unknown.
bool gatewayGone(const std::optional<std::vector<IpAddrRow>>& live, const IpForwardRow& row);

// The default gateway of the network the computer is on now, as the adapters
// are configured: the first gateway of the first adapter that is no dial-up
// connection's and whose interface reaches it; nullopt when none.
struct LocalGateway {
  std::string address;
  std::uint32_t ifIndex = 0;
};
std::optional<LocalGateway> configuredGateway(const std::vector<AdapterInfo>& adapters,
                                              const std::vector<IpAddrRow>& addresses);

}  // namespace zq
