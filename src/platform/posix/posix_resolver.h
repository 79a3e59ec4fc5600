#pragma once
// The system resolver on Linux: getaddrinfo for IPv4 addresses, in the order
// the resolver gives them (duplicates from several socket types dropped).
#include "platform/host_resolver.h"

namespace zq {

class PosixHostResolver : public HostResolver {
 public:
  std::vector<std::uint32_t> resolveIpv4(const std::string& ansiName) override;
};

}  // namespace zq
