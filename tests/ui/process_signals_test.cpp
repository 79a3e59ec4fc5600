// The Linux client's answers to signals and to a second start: the signals
// reach the event loop as calls (the exit steps, bringing the window forward),
// and a start on a machine another client holds ends before the machine is
// opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "qt_test_application.h"
#include "support/demo_files.h"
#include "support/temp_machine_file.h"
#include "ui/desktop_platform.h"
#include "ui/process_signals.h"

namespace zq {
namespace {

// The answers (the exit steps among them) run on the event loop's thread,
// never inside the signal handler nor on the thread that reads the pipe.
TEST(ProcessSignals, EachSignalReachesTheEventLoopAsACall) {
  ensureApplication();
  std::mutex mutex;
  std::vector<int> received;
  std::vector<std::thread::id> ranOn;
  auto count = [&] {
    std::lock_guard lock(mutex);
    return received.size();
  };
  {
    ProcessSignals handler([&](int s) {
      std::lock_guard lock(mutex);
      received.push_back(s);
      ranOn.push_back(std::this_thread::get_id());
    });
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) std::raise(s);
    EXPECT_EQ(count(), 0u) << "nothing runs inside the signal handler";
    QElapsedTimer clock;
    clock.start();
    while (count() < 4 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP, SIGUSR1}));
  for (std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(DesktopPlatform, HoldsTheOneClientClaimForItsWholeLife) {
  ensureApplication();
  TempMachineFile file;
  ProgramOptions options;
  options.deployPath = sourceDir() + "/deploy/demo.ini";
  options.machinePath = file.path();
  std::string why;
  auto desktop = DesktopPlatform::open(options, ".", &why);
  ASSERT_TRUE(desktop) << why;
  EXPECT_FALSE(LockFileClaim(LockFileClaim::besideMachine(file.path())).held()) << "a second start finds it taken";
  desktop.reset();
  EXPECT_TRUE(LockFileClaim(LockFileClaim::besideMachine(file.path())).held());
}

TEST(DesktopPlatform, AStartOnAMachineAnotherClientHoldsEndsBeforeOpeningIt) {
  ensureApplication();
  TempMachineFile file;
  // A dial the last run left unfinished: opening the machine would drop it.
  file.write(R"({"ras": {"connections": [{"handle": 7, "entry": "x", "state": 2}]}})");
  const std::string before = file.contents();
  LockFileClaim running(LockFileClaim::besideMachine(file.path()));
  ASSERT_TRUE(running.held());

  ProgramOptions options;
  options.deployPath = sourceDir() + "/deploy/demo.ini";
  options.machinePath = file.path();
  std::string why = "unset";
  RunningElsewhere elsewhere;
  auto desktop = DesktopPlatform::open(options, ".", &why, &elsewhere);
  EXPECT_FALSE(desktop);
  EXPECT_EQ(why, "");
  ASSERT_TRUE(elsewhere.claim);
  EXPECT_FALSE(elsewhere.claim->held());
  EXPECT_EQ(elsewhere.machinePath, file.path());
  EXPECT_EQ(file.contents(), before) << "the machine is not touched";
}

}  // namespace
}  // namespace zq
