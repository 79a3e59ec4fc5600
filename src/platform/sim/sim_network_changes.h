#pragma once
// The changes Windows makes to its own network tables, as pure transforms of the
// machine document's "network" section (and of "ras.connections" for the
// dial-up lines a change takes down). SimNetworkEvents applies them to a
// SimMachine and tells the subscriber. Each returns whether the document
// changed; an interface that is not there, or text that is not an address,
// throws std::invalid_argument (nothing changes).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zq::sim {

// Another interface with its own network (a Wi-Fi adapter, a second cable).
struct NetworkSpec {
  std::uint32_t ifIndex = 0;
  std::string address;
  std::string mask;
  std::string gateway;
  std::vector<std::string> dns;
  std::uint32_t metric = 0;   // the interface metric, also the metric1 of its default route
  std::uint32_t ifType = 71;  // IEEE 802.11
  std::string name;           // empty: a GUID made from the interface index
  std::string description;    // empty: "Wireless Network Adapter"
};

// When a dial-up line that a change takes down counts as dropped.
struct DropTime {
  std::int64_t tickMs = 0;  // the scheduler's monotonic tick
  std::int64_t wallMs = 0;  // the wall clock
};

// The default route through the adapter's gateway (adapters[].gateways[0]) comes
// back when it is missing: protocol 3, metric1 the interface metric. No change
// when it is there, when the adapter is down or has no gateway.
bool restoreDefaultRoute(nlohmann::json& doc, std::uint32_t ifIndex);

// The interface moves to another network: the dial-up lines reached through it
// drop (their connection was bound to the old address); its address rows and the
// adapter's addresses, gateways and DNS servers change; the system's on-link rows
// of the old address follow the new one; the old gateway's neighbour row and the
// default route through it go, a neighbour row and a default route for the new
// gateway come. Other routes through the old gateway stay (Windows keeps the
// routes programs added). The interface's IPv6 rows stay as they are (the new
// network's router is taken to announce the same prefix) and the router
// advertises itself (routerAdvertisement).
bool moveNetwork(nlohmann::json& doc, std::uint32_t ifIndex, const std::string& address, const std::string& mask,
                 const std::string& gateway, const std::vector<std::string>& dns, DropTime at);

// A new interface appears with its adapter, address row, gateway neighbour row
// and default route. Throws when the interface index is taken.
bool addNetwork(nlohmann::json& doc, const NetworkSpec& network);

// The adapter goes down (cable out, Wi-Fi lost): the dial-up lines reached
// through it drop; its address rows (both families), neighbour rows and every
// route on it (both families) go; the adapter row stays, without addresses or
// gateways, and keeps what adapterUp brings back under "down" ({"addresses",
// "gateways", "address_rows", "arp", "on_link_routes"}: the system's own rows
// whose next hop is the interface's address; with IPv6 also "address6_rows"
// and "on_link_routes6", its IPv6 rows whose next hop is "::"). No change when
// it is down already.
bool adapterDown(nlohmann::json& doc, std::uint32_t ifIndex, DropTime at);

// The adapter comes up again: its addresses, gateways, address rows, neighbour
// rows and on-link routes come back, then its default route and a router
// advertisement (routes programs had added on it do not). On an adapter that
// is up, the default route comes back when missing and a router advertisement
// comes (as a reconnect does).
bool adapterUp(nlohmann::json& doc, std::uint32_t ifIndex);

// A router advertisement on the interface: the default route "::/0" through
// the router's link-local address (the adapter's "gateways6"[0]) comes back in
// "routes6" when missing (metric 256, "from_ra" true), as Windows re-installs
// it at every advertisement. No change when it is there, when the adapter is
// down, has no router or no IPv6 address ("addresses6" row) on the interface.
bool routerAdvertisement(nlohmann::json& doc, std::uint32_t ifIndex);

// Every connected dial-up line drops (at resume from sleep).
bool dropAllLines(nlohmann::json& doc, DropTime at);

// The interface indexes of the LAN adapters (not dial-up), in table order.
std::vector<std::uint32_t> lanInterfaces(const nlohmann::json& doc);

// The interface the machine reaches `address` through, by the longest matching
// route that is not on a dial-up interface; 0 when none matches.
std::uint32_t interfaceToward(const nlohmann::json& doc, const std::string& address);

}  // namespace zq::sim
