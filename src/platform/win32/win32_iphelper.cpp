/*
 * Reads and edits IPv4 routing, neighbour and address tables and lists adapters, through IP Helper
 * functions looked up at run time from the library that loadSystemLibrary loads. The constructor
 * fills Functions once; each public method checks its own pointer and returns kIpHelperMissing
 * when the export is absent, otherwise 0 or the system's error code. Table reads share readTable's
 * size-then-fill protocol over a byte buffer, then copy rows into the program's own structs. The
 * output vector is cleared first, so it is empty on any failure.
 */
#include "platform/win32/win32_iphelper.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstring>
#include <optional>

#include "platform/ipv6_text.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {

// Each pointer stays null when the library or that export is missing; the checks in each method
// depend on that.
struct Win32IpHelper::Functions {
  decltype(&::GetIpForwardTable) getIpForwardTable = nullptr;
  decltype(&::CreateIpForwardEntry) createIpForwardEntry = nullptr;
  decltype(&::DeleteIpForwardEntry) deleteIpForwardEntry = nullptr;
  decltype(&::GetIpNetTable) getIpNetTable = nullptr;
  decltype(&::GetIpAddrTable) getIpAddrTable = nullptr;
  decltype(&::GetAdaptersAddresses) getAdaptersAddresses = nullptr;
  decltype(&::GetAdaptersInfo) getAdaptersInfo = nullptr;
  decltype(&::InitializeIpInterfaceEntry) initializeIpInterfaceEntry = nullptr;  // Vista and later
  decltype(&::GetIpInterfaceEntry) getIpInterfaceEntry = nullptr;
};

namespace {

template <typename F>
void resolve(HMODULE library, const char* name, F& target) {
  // GetProcAddress yields a FARPROC; casting through void* converts it to the exact prototype
  // taken from the declaration by decltype.
  target = library ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

// The usual two calls of the table functions: the size, then the table. The
// table may grow in between, so a too-small answer to the second call is retried.
template <typename Call>
int readTable(std::vector<std::uint8_t>& buffer, Call call) {
  // Example: the size query with a null buffer answers ERROR_INSUFFICIENT_BUFFER and sets size to
  // N; the buffer gets N bytes and the second call fills it, or asks again with a larger size if
  // rows were added. After five too-small answers that error code is returned.
  ULONG size = 0;
  DWORD rc = call(nullptr, &size);
  for (int attempt = 0; attempt < 5 && rc == ERROR_INSUFFICIENT_BUFFER; ++attempt) {
    buffer.assign(size, 0);
    rc = call(buffer.data(), &size);
  }
  // An empty table answers the size query with success or "no data".
  if (rc == ERROR_NO_DATA) {
    buffer.clear();
    return 0;
  }
  // Success with no buffer means the size query itself succeeded with nothing to read; callers
  // test buffer.empty() to skip parsing.
  if (rc == ERROR_SUCCESS && buffer.empty()) return 0;
  // Any other code, including a remaining ERROR_INSUFFICIENT_BUFFER, goes back to the caller as
  // the method's result.
  return static_cast<int>(rc);
}

std::string dotted(const SOCKADDR* address) {
  // Empty for a null or non-IPv4 address; callers use the empty result to skip IPv6 and other
  // entries.
  if (!address || address->sa_family != AF_INET) return {};
  return networkToDotted(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

// An IPv6 unicast address without its zone; none for another family.
std::optional<AdapterAddress6> address6(const SOCKET_ADDRESS& address, unsigned prefixLength) {
  // The length check comes before the cast, so a short sockaddr is never read as sockaddr_in6; the
  // scope id is dropped.
  if (!address.lpSockaddr || address.lpSockaddr->sa_family != AF_INET6 ||
      address.iSockaddrLength < static_cast<INT>(sizeof(sockaddr_in6)))
    return std::nullopt;
  const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address.lpSockaddr);
  Ipv6Bytes bytes{};
  std::memcpy(bytes.data(), &in6->sin6_addr, bytes.size());
  return AdapterAddress6{formatIpv6(bytes), static_cast<int>(prefixLength)};
}

std::string boundedText(const char* text, std::size_t capacity) {
  std::size_t len = 0;
  while (len < capacity && text[len] != '\0') ++len;
  return std::string(text, len);
}

}  // namespace

std::string prefixToMask(unsigned prefixLength) {
  if (prefixLength > 32) prefixLength = 32;
  const std::uint32_t hostOrder = prefixLength == 0 ? 0 : 0xFFFFFFFFu << (32 - prefixLength);
  return std::to_string(hostOrder >> 24) + "." + std::to_string((hostOrder >> 16) & 0xFF) + "." +
         std::to_string((hostOrder >> 8) & 0xFF) + "." + std::to_string(hostOrder & 0xFF);
}

Win32IpHelper::Win32IpHelper() : fn_(new Functions) {
  // A null library leaves every pointer null, so each method reports kIpHelperMissing.
  HMODULE library = loadSystemLibrary(L"iphlpapi.dll");
  library_ = library;
  resolve(library, "GetIpForwardTable", fn_->getIpForwardTable);
  resolve(library, "CreateIpForwardEntry", fn_->createIpForwardEntry);
  resolve(library, "DeleteIpForwardEntry", fn_->deleteIpForwardEntry);
  resolve(library, "GetIpNetTable", fn_->getIpNetTable);
  resolve(library, "GetIpAddrTable", fn_->getIpAddrTable);
  resolve(library, "GetAdaptersAddresses", fn_->getAdaptersAddresses);
  resolve(library, "GetAdaptersInfo", fn_->getAdaptersInfo);
  resolve(library, "InitializeIpInterfaceEntry", fn_->initializeIpInterfaceEntry);
  resolve(library, "GetIpInterfaceEntry", fn_->getIpInterfaceEntry);
}

int Win32IpHelper::interfaceMetric(std::uint32_t ifIndex, std::uint32_t& metric) {
  // Windows XP has neither function, nor the rule they serve.
  if (!fn_->initializeIpInterfaceEntry || !fn_->getIpInterfaceEntry) return kIpHelperMissing;
  MIB_IPINTERFACE_ROW row;
  fn_->initializeIpInterfaceEntry(&row);
  row.Family = AF_INET;
  // The look-up goes by the LUID whenever it is not zero, and the initialiser
  // leaves it unspecified: zero it so the index is what counts.
  row.InterfaceLuid.Value = 0;
  row.InterfaceIndex = ifIndex;
  const DWORD rc = fn_->getIpInterfaceEntry(&row);
  // On failure the system code is returned and metric is left untouched.
  if (rc != NO_ERROR) return static_cast<int>(rc);
  metric = row.Metric;
  return 0;
}

Win32IpHelper::~Win32IpHelper() {
  delete fn_;
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
}

int Win32IpHelper::forwardTable(std::vector<IpForwardRow>& out, bool sorted) {
  out.clear();
  if (!fn_->getIpForwardTable) return kIpHelperMissing;
  std::vector<std::uint8_t> buffer;
  const int rc = readTable(buffer, [&](std::uint8_t* data, ULONG* size) {
    // sorted is passed as the order argument, so the system sorts the rows when it is true.
    return fn_->getIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE*>(data), size, sorted);
  });
  if (rc != 0 || buffer.empty()) return rc;
  const auto* table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPFORWARDROW& r = table->table[i];
    // Fields are copied one to one; type and proto are enums in the system struct and become plain
    // numbers.
    out.push_back({r.dwForwardDest, r.dwForwardMask, r.dwForwardPolicy, r.dwForwardNextHop, r.dwForwardIfIndex,
                   static_cast<std::uint32_t>(r.dwForwardType), static_cast<std::uint32_t>(r.dwForwardProto),
                   r.dwForwardAge, r.dwForwardNextHopAS, r.dwForwardMetric1, r.dwForwardMetric2,
                   r.dwForwardMetric3, r.dwForwardMetric4, r.dwForwardMetric5});
  }
  return 0;
}

namespace {

MIB_IPFORWARDROW toSystemRow(const IpForwardRow& row) {
  // Zero-initialised first, then the reverse of forwardTable's mapping, so a row read by
  // forwardTable maps back to the same system fields.
  MIB_IPFORWARDROW r{};
  r.dwForwardDest = row.dest;
  r.dwForwardMask = row.mask;
  r.dwForwardPolicy = row.policy;
  r.dwForwardNextHop = row.nextHop;
  r.dwForwardIfIndex = row.ifIndex;
  r.dwForwardType = row.type;
  r.dwForwardProto = row.proto;
  r.dwForwardAge = row.age;
  r.dwForwardNextHopAS = row.nextHopAS;
  r.dwForwardMetric1 = row.metric1;
  r.dwForwardMetric2 = row.metric2;
  r.dwForwardMetric3 = row.metric3;
  r.dwForwardMetric4 = row.metric4;
  r.dwForwardMetric5 = row.metric5;
  return r;
}

}  // namespace

int Win32IpHelper::createForwardEntry(const IpForwardRow& row) {
  if (!fn_->createIpForwardEntry) return kIpHelperMissing;
  MIB_IPFORWARDROW r = toSystemRow(row);
  // The system's return value is passed through as is, so NO_ERROR becomes 0.
  return static_cast<int>(fn_->createIpForwardEntry(&r));
}

int Win32IpHelper::deleteForwardEntry(const IpForwardRow& row) {
  if (!fn_->deleteIpForwardEntry) return kIpHelperMissing;
  MIB_IPFORWARDROW r = toSystemRow(row);
  return static_cast<int>(fn_->deleteIpForwardEntry(&r));
}

int Win32IpHelper::neighbourTable(std::vector<IpNetRow>& out, bool sorted) {
  out.clear();
  if (!fn_->getIpNetTable) return kIpHelperMissing;
  std::vector<std::uint8_t> buffer;
  const int rc = readTable(buffer, [&](std::uint8_t* data, ULONG* size) {
    return fn_->getIpNetTable(reinterpret_cast<MIB_IPNETTABLE*>(data), size, sorted);
  });
  if (rc != 0 || buffer.empty()) return rc;
  const auto* table = reinterpret_cast<const MIB_IPNETTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPNETROW& r = table->table[i];
    // The stated length is capped at MAXLEN_PHYSADDR so the copy never reads past the bPhysAddr
    // array.
    const DWORD physLen = r.dwPhysAddrLen < MAXLEN_PHYSADDR ? r.dwPhysAddrLen : MAXLEN_PHYSADDR;
    out.push_back({r.dwIndex, std::vector<std::uint8_t>(r.bPhysAddr, r.bPhysAddr + physLen), r.dwAddr,
                   static_cast<std::uint32_t>(r.dwType)});
  }
  return 0;
}

int Win32IpHelper::addressTable(std::vector<IpAddrRow>& out, bool sorted) {
  out.clear();
  if (!fn_->getIpAddrTable) return kIpHelperMissing;
  std::vector<std::uint8_t> buffer;
  const int rc = readTable(buffer, [&](std::uint8_t* data, ULONG* size) {
    return fn_->getIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(data), size, sorted);
  });
  if (rc != 0 || buffer.empty()) return rc;
  const auto* table = reinterpret_cast<const MIB_IPADDRTABLE*>(buffer.data());
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IPADDRROW& r = table->table[i];
    out.push_back({r.dwAddr, r.dwIndex, r.dwMask, r.dwBCastAddr, r.dwReasmSize, r.wType});
  }
  return 0;
}

int Win32IpHelper::adapters(std::vector<AdapterInfo>& out) {
  out.clear();
  // GetAdaptersAddresses is preferred; GetAdaptersInfo serves where only it exists.
  if (fn_->getAdaptersAddresses) return adaptersFromAddresses(out);
  if (fn_->getAdaptersInfo) return adaptersFromInfo(out);
  return kIpHelperMissing;
}

int Win32IpHelper::adaptersFromAddresses(std::vector<AdapterInfo>& out) {
  std::vector<std::uint8_t> buffer;
  const ULONG flags = GAA_FLAG_INCLUDE_GATEWAYS | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_ANYCAST;
  const int rc = readTable(buffer, [&](std::uint8_t* data, ULONG* size) {
    // GetAdaptersAddresses answers the size query with ERROR_BUFFER_OVERFLOW.
    // Both families: the IPv6 addresses tell which IPv6 networks the
    // computer is on; the IPv4 fields keep their IPv4 entries only.
    const ULONG result =
        fn_->getAdaptersAddresses(AF_UNSPEC, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(data), size);
    // Remapped so that readTable's retry loop, which only recognises ERROR_INSUFFICIENT_BUFFER,
    // grows the buffer.
    return result == ERROR_BUFFER_OVERFLOW ? static_cast<ULONG>(ERROR_INSUFFICIENT_BUFFER) : result;
  });
  if (rc != 0 || buffer.empty()) return rc;
  // The adapters and their address lists are linked through pointers into buffer, which must stay
  // alive for the whole walk.
  for (auto* a = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    AdapterInfo info;
    info.name = a->AdapterName ? a->AdapterName : "";
    info.description = a->Description ? narrow(a->Description) : std::string();
    info.ifIndex = a->IfIndex;
    info.ifType = a->IfType;
    for (auto* u = a->FirstUnicastAddress; u; u = u->Next) {
      const std::string address = dotted(u->Address.lpSockaddr);
      // Each unicast entry lands in at most one list: dotted accepts only IPv4 and address6 only
      // IPv6; a prefix of 24 becomes mask 255.255.255.0.
      if (!address.empty()) info.addresses.push_back({address, prefixToMask(u->OnLinkPrefixLength)});
      if (auto v6 = address6(u->Address, u->OnLinkPrefixLength)) info.addresses6.push_back(std::move(*v6));
    }
    // Gateways and DNS servers keep their IPv4 entries only, since dotted drops the rest.
    for (auto* g = a->FirstGatewayAddress; g; g = g->Next) {
      const std::string gateway = dotted(g->Address.lpSockaddr);
      if (!gateway.empty()) info.gateways.push_back(gateway);
    }
    for (auto* d = a->FirstDnsServerAddress; d; d = d->Next) {
      const std::string server = dotted(d->Address.lpSockaddr);
      if (!server.empty()) info.dnsServers.push_back(server);
    }
    out.push_back(std::move(info));
  }
  return 0;
}

int Win32IpHelper::adaptersFromInfo(std::vector<AdapterInfo>& out) {
  std::vector<std::uint8_t> buffer;
  const int rc = readTable(buffer, [&](std::uint8_t* data, ULONG* size) {
    const DWORD result = fn_->getAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(data), size);
    // Same remapping as above, so the size query starts the retry loop.
    return result == ERROR_BUFFER_OVERFLOW ? static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER) : result;
  });
  if (rc != 0 || buffer.empty()) return rc;
  for (auto* a = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); a; a = a->Next) {
    AdapterInfo info;
    info.name = boundedText(a->AdapterName, sizeof a->AdapterName);
    info.description = boundedText(a->Description, sizeof a->Description);
    info.ifIndex = a->Index;
    info.ifType = a->Type;
    // The first IP_ADDR_STRING is embedded in the adapter, so the walk starts from its address;
    // later ones follow Next.
    for (const IP_ADDR_STRING* s = &a->IpAddressList; s; s = s->Next) {
      const std::string address = boundedText(s->IpAddress.String, sizeof s->IpAddress.String);
      // An adapter without an address lists "0.0.0.0" once.
      if (!address.empty() && address != "0.0.0.0")
        info.addresses.push_back({address, boundedText(s->IpMask.String, sizeof s->IpMask.String)});
    }
    for (const IP_ADDR_STRING* s = &a->GatewayList; s; s = s->Next) {
      const std::string gateway = boundedText(s->IpAddress.String, sizeof s->IpAddress.String);
      if (!gateway.empty() && gateway != "0.0.0.0") info.gateways.push_back(gateway);
    }
    // This path fills no IPv6 addresses and no DNS servers; those lists stay empty.
    out.push_back(std::move(info));
  }
  return 0;
}

}  // namespace zq::win32
