#pragma once
// A simulated machine in a fresh temporary file, with its seams.
#include <memory>
#include <string>

#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "support/temp_machine_file.h"

namespace zq::apptest {

class SimFixture {
 public:
  SimFixture() : machine_(std::make_unique<SimMachine>(file_.path())) {
    reopen();
    registry().createKey(Hive::LocalMachine, "SOFTWARE");  // present on every Windows machine
  }
  ~SimFixture() {
    sim_.reset();
    machine_.reset();
  }

  // A second program run on the same machine file.
  void restart() {
    sim_.reset();
    machine_ = std::make_unique<SimMachine>(file_.path());
    reopen();
  }

  Platform& platform() { return platform_; }
  Registry& registry() { return *platform_.registry; }
  DataProtection& protection() { return *platform_.dataProtection; }
  CharMapping& mapping() { return *platform_.charMapping; }
  std::string fileText() const { return file_.contents(); }

 private:
  void reopen() {
    sim_ = makeSimPlatform(*machine_, scheduler_);
    platform_ = sim_->platform();
  }

  TempMachineFile file_;
  VirtualScheduler scheduler_;
  std::unique_ptr<SimMachine> machine_;
  std::unique_ptr<SimPlatform> sim_;
  Platform platform_;
};

}  // namespace zq::apptest
