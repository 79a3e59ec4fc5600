#include "netconfig/adapter_queries.h"

#include <vector>

namespace zq {

std::string getDefaultGateway(IpHelper& ipHelper) {
  std::vector<IpForwardRow> rows;
  if (ipHelper.forwardTable(rows, true) != 0 || rows.empty()) return {};
  return networkToDotted(rows.front().nextHop);
}

std::uint32_t getIfIndexByArp(IpHelper& ipHelper, const std::string& address) {
  std::vector<IpNetRow> rows;
  if (ipHelper.neighbourTable(rows, false) != 0) return kNoNeighbourIfIndex;
  for (const auto& row : rows) {
    if (networkToDotted(row.addr) == address) return row.ifIndex;
  }
  return kNoNeighbourIfIndex;
}

std::uint32_t getIfIndexByAddr(IpHelper& ipHelper, const std::string& address) {
  std::vector<IpAddrRow> rows;
  if (ipHelper.addressTable(rows, true) != 0) return kNoAddressIfIndex;
  for (const auto& row : rows) {
    if (networkToDotted(row.addr) == address) return row.ifIndex;
  }
  return kNoAddressIfIndex;
}

std::string getLocalAdapter(IpHelper& ipHelper, const std::string& gateway) {
  std::vector<AdapterInfo> adapters;
  if (ipHelper.adapters(adapters) != 0) return {};
  for (const auto& a : adapters) {
    if (!a.gateways.empty() && a.gateways.front() == gateway) return a.name;
  }
  return {};
}

std::string getVpnAdapter(IpHelper& ipHelper, const std::string& clientAddress) {
  if (clientAddress.empty()) return {};
  std::vector<AdapterInfo> adapters;
  if (ipHelper.adapters(adapters) != 0) return {};
  for (const auto& a : adapters) {
    if (!a.addresses.empty() && a.addresses.front().address == clientAddress) return a.name;
  }
  return {};
}

}  // namespace zq
