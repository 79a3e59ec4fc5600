#pragma once
// Real ICMP echo on Linux: an unprivileged datagram ICMP socket, or a raw
// socket where that is not allowed. Each call uses its own socket, so it may
// run on any thread. Names are resolved through the given resolver.
#include "platform/host_resolver.h"
#include "platform/icmp.h"

namespace zq {

class PosixIcmpEcho : public IcmpEcho {
 public:
  explicit PosixIcmpEcho(HostResolver& resolver) : resolver_(resolver) {}
  EchoResult echo(const std::string& address, const EchoParams& params) override;

  // Whether an ICMP socket of either kind can be opened here.
  static bool available();

 private:
  HostResolver& resolver_;
};

}  // namespace zq
