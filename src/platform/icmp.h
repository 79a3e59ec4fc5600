#pragma once
// ICMP echo seam. `echo` must be safe to call from any thread (the batch test
// calls it from pool threads), each call using its own sender.
#include <cstdint>
#include <string>

namespace zq {

struct EchoParams {
  int payloadSize = 56;
  int ttl = 64;
  int timeoutMs = 4000;
};

struct EchoResult {
  int replies = 0;               // number of replies received (IcmpSendEcho's result)
  std::uint32_t roundTripMs = 0; // RTT of the first reply; elapsed time on a time-out
  bool error = false;            // the request could not be sent (address unresolved, no sender)
  bool echoAnswer = true;        // the first reply is an echo answer, not an error report
                                 // (destination unreachable, TTL expired, ...)
};

class IcmpEcho {
 public:
  virtual ~IcmpEcho() = default;
  // address: dotted IPv4 or host name.
  virtual EchoResult echo(const std::string& address, const EchoParams& params) = 0;
};

}  // namespace zq
