#pragma once
// A simulated machine over a temporary machine file, with its seams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "support/temp_machine_file.h"

namespace zq::testing {

// Machine file + machine + scheduler + platform, echo sleeping scaled to zero.
struct SimRig {
  explicit SimRig(const std::string& json = "{}") : file(json), machine(file.path(), SimMachine::Sync::Fast) {
    sim = makeSimPlatform(machine, scheduler);
    p = sim->platform();
  }
  // What another opening of the machine would see: the file and its change log.
  nlohmann::json disk() const { return SimMachine(file.path(), SimMachine::Sync::Fast).snapshot(); }

  TempMachineFile file;
  SimMachine machine;
  VirtualScheduler scheduler;
  std::unique_ptr<SimPlatform> sim;
  Platform p;
};

}  // namespace zq::testing
