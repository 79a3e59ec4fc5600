#pragma once
// The IP Helper API, resolved at run time from "IPHLPAPI.DLL": a function the
// library lacks makes the calls that need it return kIpHelperMissing.
// The adapter list is asked for both families (AF_UNSPEC): adapters with
// IPv6 only (tunnels such as Teredo) are listed too, with no IPv4 entries.
#include "platform/iphelper.h"

namespace zq::win32 {

class Win32IpHelper final : public IpHelper {
 public:
  Win32IpHelper();
  ~Win32IpHelper() override;
  Win32IpHelper(const Win32IpHelper&) = delete;
  Win32IpHelper& operator=(const Win32IpHelper&) = delete;

  int forwardTable(std::vector<IpForwardRow>& out, bool sorted) override;
  int createForwardEntry(const IpForwardRow& row) override;
  int deleteForwardEntry(const IpForwardRow& row) override;
  int neighbourTable(std::vector<IpNetRow>& out, bool sorted) override;
  int addressTable(std::vector<IpAddrRow>& out, bool sorted) override;
  int adapters(std::vector<AdapterInfo>& out) override;
  int interfaceMetric(std::uint32_t ifIndex, std::uint32_t& metric) override;

  struct Functions;

 private:
  int adaptersFromAddresses(std::vector<AdapterInfo>& out);
  int adaptersFromInfo(std::vector<AdapterInfo>& out);

  void* library_ = nullptr;
  Functions* fn_ = nullptr;
};

// Prefix length -> dotted IPv4 mask ("255.255.255.0" for 24).
std::string prefixToMask(unsigned prefixLength);

}  // namespace zq::win32
