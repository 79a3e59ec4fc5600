#pragma once
// IP Helper of the simulated machine. Section "network": "routes" (forward
// rows, dotted addresses), "arp" (neighbour rows), "addresses" (address rows),
// "adapters" (name, description, if_index, if_type (6 when absent), addresses,
// gateways, dns) and "iphlpapi_available" (false: every call answers
// kIpHelperMissing). As Windows does, a route whose protocol is not 3
// (MIB_IPPROTO_NETMGMT) is refused (87), a route on an interface index that
// has no address row too (87), a duplicate route (5010), and a route whose
// metric1 is below its interface's "metric" (87, as from Windows Vista on).
// Connected VPN lines add their own rows (tagged "ras_handle"): a PPP adapter
// (if_type 23) with the interface metric "ras.vpn_interface_metric".
#include <mutex>
#include <optional>

#include "platform/iphelper.h"
#include "platform/sim/sim_machine.h"

namespace zq {

constexpr int kErrorInvalidParameter = 87;
constexpr int kErrorObjectAlreadyExists = 5010;
constexpr int kErrorNotFound = 1168;

class SimIpHelper : public IpHelper {
 public:
  explicit SimIpHelper(SimMachine& machine) : machine_(machine) {}

  int forwardTable(std::vector<IpForwardRow>& out, bool sorted) override;
  int createForwardEntry(const IpForwardRow& row) override;
  int deleteForwardEntry(const IpForwardRow& row) override;
  int neighbourTable(std::vector<IpNetRow>& out, bool sorted) override;
  int addressTable(std::vector<IpAddrRow>& out, bool sorted) override;
  int adapters(std::vector<AdapterInfo>& out) override;
  int interfaceMetric(std::uint32_t ifIndex, std::uint32_t& metric) override;

  static IpForwardRow routeFromJson(const nlohmann::json& j);
  static nlohmann::json routeToJson(const IpForwardRow& row);

 private:
  // The "routes" rows parsed once and kept in step with the machine's version:
  // a route list of thousands is not parsed again for each of its routes.
  // With the machine's lock held (inside inspect or a patch plan).
  void refreshRoutes(const nlohmann::json& doc, std::uint64_t version);

  SimMachine& machine_;
  std::mutex routesMutex_;
  std::uint64_t routesVersion_ = ~std::uint64_t{0};
  std::vector<IpForwardRow> routes_;
};

namespace sim {
// Rows a connected VPN line brings (its interface, address, adapter, default
// route and the host route to its server) and their removal.
void addVpnInterface(nlohmann::json& doc, std::uint32_t handle, const std::string& clientIp,
                     const std::string& serverAddress, const std::string& deviceName, bool defaultGateway);
void removeVpnInterface(nlohmann::json& doc, std::uint32_t handle);
// The interface's metric (its adapter's "metric", else an address row's; 0 when neither says).
std::uint32_t interfaceMetricIn(const nlohmann::json& doc, std::uint32_t ifIndex);
// Whether a packet to `address` (dotted) leaves the machine: the route with
// the longest prefix among those on an interface that has an address (ties:
// the lower metric1) is taken, as Windows takes it, and its next hop must be
// on that interface's link (one of its addresses, or inside the subnet of
// one). A machine with no address of its own (none but connected lines')
// models no network and reaches everything.
bool reachable(const nlohmann::json& doc, const std::string& address);
// The interface of that route when its next hop is on the link, else none
// (`target` in network byte order; no exception for a machine without a network).
std::optional<std::uint32_t> routeEgress(const nlohmann::json& doc, std::uint32_t target);
}  // namespace sim

}  // namespace zq
