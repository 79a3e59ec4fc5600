#pragma once
// The system resolver's IPv4 host lookup (gethostbyname): the addresses of a
// name in the resolver's order, or none.
#include <cstdint>
#include <string>
#include <vector>

namespace zq {

class HostResolver {
 public:
  virtual ~HostResolver() = default;
  // IPv4 addresses in host byte order (a.b.c.d == a<<24|b<<16|c<<8|d).
  virtual std::vector<std::uint32_t> resolveIpv4(const std::string& ansiName) = 0;
};

}  // namespace zq
