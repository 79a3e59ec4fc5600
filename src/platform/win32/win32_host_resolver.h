#pragma once
// The system resolver's IPv4 lookup (gethostbyname), Windows Sockets 1.1
// started for the call only.
#include <optional>

#include "platform/host_resolver.h"

namespace zq::win32 {

class Win32HostResolver final : public HostResolver {
 public:
  std::vector<std::uint32_t> resolveIpv4(const std::string& ansiName) override;
};

// The name in the system's ANSI code page, as gethostbyname wants it. Text that
// is not valid UTF-8 is taken to be in that code page already. nullopt when a
// character has no equivalent there (a stand-in "?" would name another host).
std::optional<std::string> toAnsiCodePage(const std::string& name);

}  // namespace zq::win32
