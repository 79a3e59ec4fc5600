#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "sim_fixture.h"

namespace zq {
namespace {

using testing::TempMachineFile;

TEST(SimMachine, ChangesReachTheFileAtomicallyAndAnotherMachineSeesThem) {
  TempMachineFile file;
  SimMachine a(file.path());
  SimMachine b(file.path());

  // Writers on several threads: after every step the file on disk parses.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) a.update([&](nlohmann::json& doc) { doc["counter"][std::to_string(t)] = i; });
    });
  }
  for (int i = 0; i < 50; ++i) {
    auto text = file.contents();
    EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << text;
  }
  for (auto& w : writers) w.join();

  b.reload();
  auto seen = b.snapshot();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(seen["counter"][std::to_string(t)], 24);
  SimMachine c(file.path());
  EXPECT_EQ(c.snapshot(), a.snapshot());

  // No temporary files are left beside the machine file.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(file.dir())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SimMachine, MissingFileStartsEmptyAndBrokenFileIsReportedByName) {
  TempMachineFile file;
  std::filesystem::remove(file.path());
  { SimMachine fresh(file.path()); }
  EXPECT_EQ(nlohmann::json::parse(file.contents()), nlohmann::json::object());

  for (const char* bad : {"{\"registry\": ", "[1, 2]"}) {
    TempMachineFile broken(bad);
    try {
      SimMachine m(broken.path());
      ADD_FAILURE() << "accepted " << bad;
    } catch (const SimMachineError& e) {
      EXPECT_NE(std::string(e.what()).find(broken.path()), std::string::npos) << e.what();
    }
  }
}

TEST(SimMachine, WriteFailureKeepsTheChangeInMemoryAndReports) {
  TempMachineFile file;
  SimMachine m(file.path());
  std::filesystem::remove_all(file.dir());  // nowhere to write the temporary file
  EXPECT_THROW(m.update([](nlohmann::json& doc) { doc["x"] = 1; }), SimMachineError);
  EXPECT_EQ(m.snapshot()["x"], 1);
}

TEST(SimMachine, PathComesFromTheCommandLineBeforeTheEnvironment) {
  ::setenv("ZQ_SIM_MACHINE", "/env/machine.json", 1);
  EXPECT_EQ(SimMachine::pathFromCommandLine({"client", "--machine", "/arg/m.json"}), "/arg/m.json");
  EXPECT_EQ(SimMachine::pathFromCommandLine({"client", "--machine=/eq/m.json"}), "/eq/m.json");
  EXPECT_EQ(SimMachine::pathFromCommandLine({"client"}), "/env/machine.json");
  ::unsetenv("ZQ_SIM_MACHINE");
  EXPECT_EQ(SimMachine::pathFromCommandLine({"client", "--machine"}), std::nullopt);
}

}  // namespace
}  // namespace zq
