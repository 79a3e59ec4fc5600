#pragma once
// ICMP echo of the simulated machine. Section "echo" maps dotted addresses to
// {"rtt_ms", "jitter_ms", "loss" (0..1), "never_answers", "error"}; "echo_default"
// applies to addresses not listed (without it they never answer; loopback
// answers at once). The call really sleeps min(rtt, time-out) scaled by
// "echo_time_scale" (default 1.0) so the demo looks live.
#include "platform/icmp.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimIcmpEcho : public IcmpEcho {
 public:
  explicit SimIcmpEcho(SimMachine& machine) : machine_(machine) {}
  EchoResult echo(const std::string& address, const EchoParams& params) override;

 private:
  SimMachine& machine_;
};

}  // namespace zq
