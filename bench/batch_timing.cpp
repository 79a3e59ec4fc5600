// Timing program for the batch latency test over a list with a simulated echo
// (5-60 ms replies, one line in ten silent until a 500 ms time-out): the
// queueing rate, the longest stall of the user-interface thread while results
// arrive and the list is re-sorted (by batchSortTimer and at the end of a pass), the
// cost of a pause, and whether results still in flight after the pause change
// any row. It runs until one whole pass has been queued and its end-of-pass
// sort has run.
//
//   batch_timing [rows] [queue interval ms]
//
// Defaults: 120 rows at the program's own 50 ms, one pass in about 6 s; for the
// full list, e.g. `batch_timing 2000 3` (or `batch_timing 2000` for 100 s).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/app_context.h"
#include "catalogue/latency_checks.h"
#include "platform/virtual_scheduler.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/recording_seams.h"

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

class SimulatedEcho : public IcmpEcho {
 public:
  EchoResult echo(const std::string& address, const EchoParams&) override {
    const std::size_t h = std::hash<std::string>{}(address);
    if (h % 10 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      return EchoResult{0, 500, false};
    }
    const std::uint32_t rtt = 5 + std::uint32_t(h % 56);
    std::this_thread::sleep_for(std::chrono::milliseconds(rtt));
    return EchoResult{1, rtt, false};
  }
};

int run(int rowCount, int queueIntervalMs) {
  SimulatedEcho echo;
  MarkingCharMapping mapping{""};
  Platform platform{nullptr, nullptr, &mapping, nullptr, nullptr, &echo};
  VirtualScheduler ui;  // used only as the user-interface thread's queue
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx(platform, ui, dialogs, tray, deployment, 1);
  LineList list;
  std::vector<LineRecord> rows(static_cast<std::size_t>(rowCount));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].name = "line-" + std::to_string(i);
    rows[i].ip = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
  }
  list.assign(rows);
  ctx.main.lineBox.setItems({"line-0"});
  ctx.main.lineBox.setItemIndex(0);
  std::atomic<long> rowUpdates{0};
  list.onRowChanged = [&](int) { ++rowUpdates; };
  long sorts = 0;  // every re-sort, whoever asked for it
  list.onAboutToReset = [&] { ++sorts; };

  PingForm ping(ctx);
  LatencySettings settings;
  settings.queueInterval = std::chrono::milliseconds(queueIntervalMs);
  LatencyChecks tester(ctx, list, ping, {.decodeAddress = [](std::string_view s) { return std::string(s); }}, settings);

  const auto start = Clock::now();
  tester.onBatchTestButtonClick();
  double worstStall = 0, worstTimerSort = 0, worstPassSortStall = 0;
  long timerSorts = 0, passSorts = 0;
  auto nextSort = Clock::now() + std::chrono::milliseconds(2000);
  // Generous: a whole pass, its last replies and the time-outs.
  const double limitMs = double(rowCount) * queueIntervalMs * 2 + 5000;
  std::printf("t(s)  tasks queued  rows updated\n");
  int second = 0;
  while (passSorts == 0 && msSince(start) < limitMs) {
    const auto t0 = Clock::now();
    const long sortsBefore = sorts;
    ui.runDue();  // results, and the worker's end-of-pass sort
    const double pumpMs = msSince(t0);
    if (sorts > sortsBefore) {
      passSorts += sorts - sortsBefore;
      worstPassSortStall = std::max(worstPassSortStall, pumpMs);
    }
    if (Clock::now() >= nextSort) {  // batchSortTimer
      const auto s0 = Clock::now();
      tester.onBatchSortTick();
      ++timerSorts;
      worstTimerSort = std::max(worstTimerSort, msSince(s0));
      nextSort += std::chrono::milliseconds(2000);
    }
    worstStall = std::max(worstStall, msSince(t0));
    if (msSince(start) >= (second + 1) * 1000.0) {
      ++second;
      std::printf("%4d  %12llu  %12ld\n", second, (unsigned long long)tester.tasksQueued(), rowUpdates.load());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds = msSince(start) / 1000.0;
  const auto queued = tester.tasksQueued();
  if (passSorts == 0) std::printf("NO PASS COMPLETED within %.1f s: the figures below miss the end-of-pass sort\n", seconds);

  const auto p0 = Clock::now();
  tester.onBatchTestButtonClick();  // pause
  const double pauseMs = msSince(p0);
  const long updatesAtPause = rowUpdates.load();
  const auto after = Clock::now();
  while (msSince(after) < 1500) {
    ui.runDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%d rows, queue interval %d ms\n", rowCount, queueIntervalMs);
  std::printf("queueing rate: %.2f tasks/s over %.1f s (one per %.1f ms)\n", queued / seconds, seconds,
              1000.0 * seconds / double(queued));
  std::printf("pool threads at the end: %d, tasks waiting: %zu\n", tester.pool().threadCount(), tester.pool().waiting());
  std::printf("worst UI-thread stall: %.3f ms\n", worstStall);
  std::printf("  Timer1 re-sorts: %ld, worst %.3f ms\n", timerSorts, worstTimerSort);
  std::printf("  end-of-pass re-sorts: %ld, worst pump holding one %.3f ms\n", passSorts, worstPassSortStall);
  std::printf("pause click took %.3f ms; row updates after the pause: %ld\n", pauseMs, rowUpdates.load() - updatesAtPause);
  std::printf("worker still running 1.5 s after the pause: %s\n", tester.workerRunning() ? "yes" : "no");
  return passSorts > 0 ? 0 : 1;
}

}  // namespace
}  // namespace zq

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 120;
  const int intervalMs = argc > 2 ? std::atoi(argv[2]) : 50;
  if (rows < 1 || intervalMs < 1) {
    std::fprintf(stderr, "usage: batch_timing [rows] [queue interval ms]\n");
    return 2;
  }
  return zq::run(rows, intervalMs);
}
