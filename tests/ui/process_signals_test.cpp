// The Linux client's answers to signals and to a second start: the signals
// reach the event loop as calls (the exit steps, bringing the window forward),
// and a start on a machine another client holds ends before the machine is
// opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>
#include <fstream>
#include <vector>

#include "qt_test_application.h"
#include "support/demo_files.h"
#include "support/temp_machine_file.h"
#include "ui/desktop_platform.h"
#include "ui/process_signals.h"

namespace zq {
namespace {

TEST(ProcessSignals, EachSignalReachesTheEventLoopAsACall) {
  ensureApplication();
  std::vector<int> received;
  {
    ProcessSignals handler([&](int s) { received.push_back(s); });
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) std::raise(s);
    EXPECT_TRUE(received.empty()) << "nothing runs inside the signal handler";
    QElapsedTimer clock;
    clock.start();
    while (received.size() < 4 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP, SIGUSR1}));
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
