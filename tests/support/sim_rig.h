#pragma once
// A simulated machine over a temporary machine file, with its seams: the one
// fixture for tests that run on the simulated machine.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "support/temp_machine_file.h"

namespace zq::testing {

// A machine holding the key every Windows has under the machine hive (SOFTWARE).
inline constexpr const char* kWindowsKeysMachine = R"({"registry": {"HKLM\\SOFTWARE": {}}})";

// Machine file + machine + scheduler + platform, echo sleeping scaled to zero.
// The machine writes back without waiting on the disk (SimMachine::Sync::Fast).
struct SimRig {
  explicit SimRig(const std::string& json = "{}") : file(json) { open(); }

  // A second program run on the same machine file: the machine opened anew.
  void restart() {
    sim.reset();
    machine.reset();
    open();
  }
  // What another opening of the machine would see: the file and its change log.
  nlohmann::json disk() const { return SimMachine(file.path(), SimMachine::Sync::Fast).snapshot(); }

  TempMachineFile file;
  VirtualScheduler scheduler;
  std::unique_ptr<SimMachine> machine;
  std::unique_ptr<SimPlatform> sim;
  Platform p;

 private:
  void open() {
    machine = std::make_unique<SimMachine>(file.path(), SimMachine::Sync::Fast);
    sim = makeSimPlatform(*machine, scheduler);
    p = sim->platform();
  }
};

}  // namespace zq::testing
