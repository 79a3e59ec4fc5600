#pragma once
// Host lookup of the simulated machine: section "hosts" maps names
// (case-insensitive) to lists of dotted addresses; a dotted IPv4 text resolves
// to itself, "localhost" to 127.0.0.1, anything else to nothing.
#include "platform/host_resolver.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimHostResolver : public HostResolver {
 public:
  explicit SimHostResolver(SimMachine& machine) : machine_(machine) {}
  std::vector<std::uint32_t> resolveIpv4(const std::string& ansiName) override;

  // The same lookup on a document, for the other sim seams (host byte order).
  static std::vector<std::uint32_t> resolveIn(const nlohmann::json& doc, const std::string& name);

 private:
  SimMachine& machine_;
};

// a.b.c.d in host byte order (a<<24 | ...) and back.
std::string hostOrderToDotted(std::uint32_t address);

}  // namespace zq
