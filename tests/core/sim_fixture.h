#pragma once
// A simulated machine in a fresh temporary file, with its seams.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"

namespace zq::apptest {

class SimFixture {
 public:
  SimFixture() : path_(freshPath()), machine_(std::make_unique<SimMachine>(path_.string())) {
    reopen();
    registry().createKey(Hive::LocalMachine, "SOFTWARE");  // present on every Windows machine
  }
  ~SimFixture() {
    sim_.reset();
    machine_.reset();
    std::filesystem::remove(path_);
  }

  // A second program run on the same machine file.
  void restart() {
    sim_.reset();
    machine_ = std::make_unique<SimMachine>(path_.string());
    reopen();
  }

  Platform& platform() { return platform_; }
  Registry& registry() { return *platform_.registry; }
  DataProtection& protection() { return *platform_.dataProtection; }
  CharMapping& mapping() { return *platform_.charMapping; }
  std::string fileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  static std::filesystem::path freshPath() {
    std::random_device rd;
    return std::filesystem::temp_directory_path() / ("zq-app-test-" + std::to_string(rd()) + std::to_string(rd()) + ".json");
  }
  void reopen() {
    sim_ = makeSimPlatform(*machine_, scheduler_);
    platform_ = sim_->platform();
  }

  std::filesystem::path path_;
  VirtualScheduler scheduler_;
  std::unique_ptr<SimMachine> machine_;
  std::unique_ptr<SimPlatform> sim_;
  Platform platform_;
};

}  // namespace zq::apptest
