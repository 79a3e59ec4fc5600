/*
 * Resolves a host name to its IPv4 addresses, in host byte order, through getaddrinfo. Each
 * address is kept once, at its first place in the returned list.
 */
#include "platform/posix/posix_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

namespace zq {

std::vector<std::uint32_t> PosixHostResolver::resolveIpv4(const std::string& ansiName) {
  std::vector<std::uint32_t> out;
  // An empty name gives an empty list without asking the system. A failed look-up also gives an
  // empty list.
  if (ansiName.empty()) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(ansiName.c_str(), nullptr, &hints, &list) != 0 || !list) return out;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_family != AF_INET || !ai->ai_addr) continue;
    std::uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
    if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  }
  freeaddrinfo(list);
  return out;
}

}  // namespace zq
