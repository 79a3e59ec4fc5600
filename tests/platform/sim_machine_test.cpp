#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/sim_rig.h"

namespace zq {
namespace {

// Lowers this process's file size limit for one scope, so a write stops at a
// chosen byte (the write fails with EFBIG instead of the signal ending the process).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(SimMachine, ChangesReachTheFileAtomicallyAndAnotherMachineSeesThem) {
  TempMachineFile file;
  SimMachine a(file.path());
  SimMachine b(file.path());

  // A write that stops half-way leaves the file as it was, and the change
  // reaches the file with the next write.
  a.update([](nlohmann::json& doc) { doc["kept"] = "before"; });
  const std::string before = file.contents();
  {
    FileSizeLimit limit(before.size() + 16);
    EXPECT_THROW(a.update([](nlohmann::json& doc) { doc["large"] = std::string(4096, 'x'); }), SimMachineError);
  }
  EXPECT_EQ(file.contents(), before);
  a.update([](nlohmann::json& doc) { doc["after"] = 1; });
  b.reload();
  EXPECT_EQ(b.snapshot()["large"], std::string(4096, 'x'));
  EXPECT_EQ(b.snapshot()["after"], 1);

  // Writers on several threads: no change is lost.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) a.update([&](nlohmann::json& doc) { doc["counter"][std::to_string(t)] = i; });
    });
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

TEST(SimMachine, SmallChangesGoToTheChangeLogAndOutliveAKill) {
  using nlohmann::json;
  TempMachineFile file(R"({"network": {"routes": [{"dest": "0.0.0.0"}]}})");
  const std::string log = SimMachine::changeLogPath(file.path());
  const std::string before = file.contents();
  auto append = [](const char* dest) {
    return [dest](const json&, std::uint64_t) {
      return json::array({{{"op", "add"}, {"path", "/network/routes/-"}, {"value", {{"dest", dest}}}}});
    };
  };
  auto routesOf = [](const json& doc) {
    std::vector<std::string> out;
    for (const auto& r : doc["network"]["routes"]) out.push_back(r["dest"]);
    return out;
  };
  // A client killed after its changes: a child process that ends without
  // destroying its SimMachine.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SimMachine killed(file.path(), SimMachine::Sync::Fast);
    const std::uint64_t v0 = killed.version();
    bool ok = killed.patch(append("10.0.0.1")) == v0 + 1;
    killed.patch(append("10.0.0.2"));
    killed.patch([](const json&, std::uint64_t) {
      return json::array({{{"op", "remove"}, {"path", "/network/routes/1"}}});
    });
    ok = ok && killed.patch([](const json&, std::uint64_t) { return json(); }) == v0 + 3;  // an empty plan
    try {
      killed.patch([](const json&, std::uint64_t) {
        return json::array({{{"op", "remove"}, {"path", "/network/routes/9"}}});
      });
      ok = false;
    } catch (const SimMachineError&) {
    }
    ok = ok && SimMachine(file.path(), SimMachine::Sync::Fast).snapshot() == killed.snapshot();
    std::_Exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the changes, as the killed client saw them";
  EXPECT_EQ(file.contents(), before) << "no whole rewrite";
  std::ofstream(log, std::ios::app) << R"([{"op": "add", "path": "/network/rou)";  // a line cut short
  {
    SimMachine next(file.path(), SimMachine::Sync::Fast);
    EXPECT_EQ(routesOf(next.snapshot()), (std::vector<std::string>{"0.0.0.0", "10.0.0.2"}))
        << "the line cut short is not applied";
    next.patch(append("10.0.0.3"));
  }
  EXPECT_FALSE(std::filesystem::exists(log)) << "the machine that appended folds the log in at its end";
  EXPECT_EQ(routesOf(json::parse(file.contents())), (std::vector<std::string>{"0.0.0.0", "10.0.0.2", "10.0.0.3"}));

  // A log that names another file (a rewrite cut short before the log went) is stale.
  std::ofstream(log) << R"({"changes_to": "0000000000000000"})" << "\n"
                     << R"([{"op": "add", "path": "/network/routes/-", "value": {"dest": "6.6.6.6"}}])" << "\n";
  EXPECT_EQ(routesOf(SimMachine(file.path(), SimMachine::Sync::Fast).snapshot()).size(), 3u);
  // The first change after it starts the log afresh: appended to, the stale
  // header would hide the change from every later opening.
  SimMachine writer(file.path(), SimMachine::Sync::Fast);
  writer.patch(append("10.0.0.4"));
  EXPECT_EQ(routesOf(SimMachine(file.path(), SimMachine::Sync::Fast).snapshot()),
            (std::vector<std::string>{"0.0.0.0", "10.0.0.2", "10.0.0.3", "10.0.0.4"}));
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
