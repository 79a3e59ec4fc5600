#pragma once
// Blocking IPv6 beside the tunnel. The dial-up lines carry IPv4 only, so
// while a line is connected or the local network lock is in force no IPv6
// packet may go beyond the computer's own links: everything is stopped but
// loopback, link-local addresses and the prefixes the caller allows (the
// on-link prefixes of the networks the computer is on: printers, the router).
// Name queries over IPv6 are stopped to every address but loopback, so no
// adapter's IPv6 DNS server is asked beside the chosen ones.
//
// The block belongs to the running process: the system lifts it when the
// process ends, however it ends (on Windows a Filtering Platform dynamic
// session, see docs/ipv6.md), so nothing of it needs the crash record. The
// next start still checks that nothing is left.
// Results are Windows error codes, 0 = success.
#include <string>
#include <vector>

namespace zq {

class Ipv6Block {
 public:
  virtual ~Ipv6Block() = default;
  // What blocks, for the log.
  virtual std::string mechanism() const = 0;
  // Puts the block in force, or replaces the allowed prefixes of the block in
  // force, in one step: there is no moment without a block in between.
  // `allowedPrefixes`: "ADDRESS/LENGTH" texts.
  virtual int block(const std::vector<std::string>& allowedPrefixes) = 0;
  // Lifts the block; 0 also when none is in force.
  virtual int lift() = 0;
  // At start, before this run blocks anything: removes a block an earlier
  // run left in force; `found` tells whether there was one.
  virtual int removeLeftover(bool& found) = 0;
};

}  // namespace zq
