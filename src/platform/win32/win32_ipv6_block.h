#pragma once
// The IPv6 block on Windows: Filtering Platform filters at the IPv6 connect
// and accept layers (the plan of ipv6_filter_plan.h) in a sublayer of ours,
// added through a dynamic session, so Windows deletes them when the session's
// handle closes or the process ends, however it ends (docs/ipv6.md).
// fwpuclnt.dll is loaded from the system folder at run time; without it or
// one of its functions every call answers ERROR_NOT_SUPPORTED (50) and the
// log names what is missing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ipv6_block.h"

namespace zq::win32 {

class Win32Ipv6Block final : public Ipv6Block {
 public:
  Win32Ipv6Block() = default;
  ~Win32Ipv6Block() override;  // closes the session: Windows deletes what it added
  Win32Ipv6Block(const Win32Ipv6Block&) = delete;
  Win32Ipv6Block& operator=(const Win32Ipv6Block&) = delete;

  std::string mechanism() const override;
  // One transaction: the new filters are added, then the previous ones deleted.
  int block(const std::vector<std::string>& allowedPrefixes) override;
  int lift() override;
  // Our sublayer outlives its session only when an earlier run made it
  // persistent or Windows kept it: then its filters and it are deleted.
  int removeLeftover(bool& found) override;

 private:
  int openSession(const char* step);
  // Windows deletes every object the session added.
  int closeSession();
  int deleteLeftover();

  void* engine_ = nullptr;      // the session's HANDLE, opened at the first call that needs it
  bool subLayerAdded_ = false;  // by this session
  std::vector<std::uint64_t> filterIds_;  // the block in force
};

}  // namespace zq::win32
