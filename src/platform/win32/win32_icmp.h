#pragma once
// ICMP echo through the IP Helper's ICMP handle (IcmpCreateFile / IcmpSendEcho).
// Every call opens its own handle, so pool threads may call `echo` at once.
#include "platform/icmp.h"

namespace zq::win32 {

class Win32IcmpEcho final : public IcmpEcho {
 public:
  EchoResult echo(const std::string& address, const EchoParams& params) override;
};

}  // namespace zq::win32
