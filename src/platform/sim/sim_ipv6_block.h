#pragma once
// The simulated machine's IPv6 block: "network.ipv6_block", which the leak
// oracle (sim_egress.h) counts in. As a Windows Filtering Platform dynamic
// session does, the block belongs to the object that made it, standing for
// the process: its end lifts the block. A process killed outright (the demo
// client under SIGKILL) leaves it in the file, which the next start finds.
#include <string>

#include "platform/ipv6_block.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimIpv6Block : public Ipv6Block {
 public:
  explicit SimIpv6Block(SimMachine& machine);
  ~SimIpv6Block() override;
  SimIpv6Block(const SimIpv6Block&) = delete;
  SimIpv6Block& operator=(const SimIpv6Block&) = delete;

  std::string mechanism() const override;
  int block(const std::vector<std::string>& allowedPrefixes) override;
  int lift() override;
  int removeLeftover(bool& found) override;

 private:
  SimMachine& machine_;
  std::string session_;  // this process's session, as the block names it
};

}  // namespace zq
