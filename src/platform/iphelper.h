#pragma once
// IP Helper seam (IPHLPAPI.DLL, resolved at run time): the IPv4 forward,
// neighbour and address tables, the adapter list, and route creation and
// deletion. Table addresses are in network byte order, as the system's rows
// hold them: the first number of a dotted quad is the lowest byte of the value.
// Results are Windows error codes, 0 = success.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

// ERROR_NOT_SUPPORTED: the function could not be resolved from the library.
constexpr int kIpHelperMissing = 50;

// MIB_IPFORWARDROW, its fourteen fields in the system's order.
struct IpForwardRow {
  std::uint32_t dest = 0;
  std::uint32_t mask = 0;
  std::uint32_t policy = 0;
  std::uint32_t nextHop = 0;
  std::uint32_t ifIndex = 0;
  std::uint32_t type = 0;
  std::uint32_t proto = 0;
  std::uint32_t age = 0;
  std::uint32_t nextHopAS = 0;
  std::uint32_t metric1 = 0;
  std::uint32_t metric2 = 0;
  std::uint32_t metric3 = 0;
  std::uint32_t metric4 = 0;
  std::uint32_t metric5 = 0;
  bool operator==(const IpForwardRow&) const = default;
};

// MIB_IPPROTO_NETMGMT: the only protocol CreateIpForwardEntry takes (any other
// is ERROR_INVALID_PARAMETER).
constexpr std::uint32_t kRouteProtoNetMgmt = 3;

// MIB_IPNETROW (neighbour / ARP table).
struct IpNetRow {
  std::uint32_t ifIndex = 0;
  std::vector<std::uint8_t> physAddr;
  std::uint32_t addr = 0;
  std::uint32_t type = 0;  // 3 dynamic, 4 static
};

// MIB_IPADDRROW (address table).
struct IpAddrRow {
  std::uint32_t addr = 0;
  std::uint32_t ifIndex = 0;
  std::uint32_t mask = 0;
  std::uint32_t bcastAddr = 1;
  std::uint32_t reasmSize = 65535;
  std::uint16_t type = 1;
};

struct AdapterAddress {
  std::string address;  // dotted
  std::string mask;     // dotted
};

// An IPv6 unicast address of an adapter (IP_ADAPTER_UNICAST_ADDRESS).
struct AdapterAddress6 {
  std::string address;   // RFC 5952 text, without a zone
  int prefixLength = 0;  // OnLinkPrefixLength: the on-link prefix the address is in
};

// IF_TYPE_PPP (IP_ADAPTER_ADDRESSES.IfType) and MIB_IF_TYPE_PPP
// (IP_ADAPTER_INFO.Type): the interface of a dial-up connection.
constexpr std::uint32_t kIfTypePpp = 23;
// IF_TYPE_TUNNEL: Teredo, 6to4, ISATAP.
constexpr std::uint32_t kIfTypeTunnel = 131;

// One adapter as GetAdaptersAddresses lists it.
struct AdapterInfo {
  std::string name;         // the adapter's key name, a GUID in braces
  std::string description;
  std::uint32_t ifIndex = 0;
  std::uint32_t ifType = 0;  // IfType / Type: 6 Ethernet, kIfTypePpp; 0 when not known
  std::vector<AdapterAddress> addresses;
  std::vector<std::string> gateways;    // dotted
  std::vector<std::string> dnsServers;  // dotted
  std::vector<AdapterAddress6> addresses6;
};

class IpHelper {
 public:
  virtual ~IpHelper() = default;
  // GetIpForwardTable; sorted = ascending by destination.
  virtual int forwardTable(std::vector<IpForwardRow>& out, bool sorted) = 0;
  virtual int createForwardEntry(const IpForwardRow& row) = 0;
  virtual int deleteForwardEntry(const IpForwardRow& row) = 0;
  // GetIpNetTable.
  virtual int neighbourTable(std::vector<IpNetRow>& out, bool sorted) = 0;
  // GetIpAddrTable.
  virtual int addressTable(std::vector<IpAddrRow>& out, bool sorted) = 0;
  // The adapters in the system's order.
  virtual int adapters(std::vector<AdapterInfo>& out) = 0;
  // GetIpInterfaceEntry (IPv4): the interface's metric. From Windows Vista on a
  // route's metric1 counts the interface metric in: the system refuses a route
  // whose metric1 is below it.
  virtual int interfaceMetric(std::uint32_t ifIndex, std::uint32_t& metric) = 0;
};

// Dotted quad <-> network-order value. nullopt for anything but four numbers
// 0..255 separated by dots.
std::optional<std::uint32_t> dottedToNetwork(const std::string& dotted);
std::string networkToDotted(std::uint32_t value);

}  // namespace zq
