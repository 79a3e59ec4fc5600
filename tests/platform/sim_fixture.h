#pragma once
// A simulated machine in a temporary file, removed after the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"

namespace zq::testing {

class TempMachineFile {
 public:
  explicit TempMachineFile(const std::string& json = "{}") {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zq-sim-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    dir_ = made;
    path_ = (dir_ / "machine.json").string();
    std::ofstream(path_) << json;
  }
  ~TempMachineFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::filesystem::path& dir() const { return dir_; }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_;
  std::string path_;
};

// Machine file + machine + scheduler + platform, echo sleeping scaled to zero.
struct SimRig {
  explicit SimRig(const std::string& json = "{}") : file(json), machine(file.path(), SimMachine::Sync::Fast) {
    sim = makeSimPlatform(machine, scheduler);
    p = sim->platform();
  }
  nlohmann::json disk() const { return nlohmann::json::parse(file.contents()); }

  TempMachineFile file;
  SimMachine machine;
  VirtualScheduler scheduler;
  std::unique_ptr<SimPlatform> sim;
  Platform p;
};

}  // namespace zq::testing
