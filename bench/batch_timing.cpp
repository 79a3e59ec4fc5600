// Timing program for the batch latency test over 2,000 rows with a simulated
// echo (5-60 ms replies, one line in ten silent until a 500 ms time-out): the
// queueing rate, the longest stall of the user-interface thread while results
// arrive and the list is re-sorted, the cost of a pause, and whether results
// still in flight after the pause change any row.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "app/app_context.h"
#include "quiet_seams.h"
#include "catalogue/latency_test.h"
#include "platform/virtual_scheduler.h"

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

int run() {
  SimulatedEcho echo;
  NoMapping mapping;
  Platform platform{nullptr, nullptr, &mapping, nullptr, nullptr, &echo};
  VirtualScheduler ui;  // used only as the user-interface thread's queue
  NoDialogs dialogs;
  NoTray tray;
  DeploymentSettings deployment;
  AppContext ctx(platform, ui, dialogs, tray, deployment, 1);
  LineList list;
  std::vector<LineRecord> rows(2000);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].name = "line-" + std::to_string(i);
    rows[i].ip = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
  }
  list.assign(rows);
  ctx.main.IPAddrTxt.setItems({"line-0"});
  ctx.main.IPAddrTxt.setItemIndex(0);
  std::atomic<long> rowUpdates{0};
  list.onRowChanged = [&](int) { ++rowUpdates; };

  PingForm ping(ctx);
  LatencyTest tester(ctx, list, ping, {.decodeAddress = [](std::string_view s) { return std::string(s); }});

  const auto start = Clock::now();
  tester.btn_speedClick();
  double worstStall = 0, worstSort = 0;
  auto nextSort = Clock::now() + std::chrono::milliseconds(2000);
  std::printf("t(s)  tasks queued  rows updated\n");
  int second = 0;
  while (msSince(start) < 6000) {
    const auto t0 = Clock::now();
    ui.runDue();
    if (Clock::now() >= nextSort) {  // Timer1
      const auto s0 = Clock::now();
      tester.Timer1Timer();
      worstSort = std::max(worstSort, msSince(s0));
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

  const auto p0 = Clock::now();
  tester.btn_speedClick();  // pause
  const double pauseMs = msSince(p0);
  const long updatesAtPause = rowUpdates.load();
  const auto after = Clock::now();
  while (msSince(after) < 1500) {
    ui.runDue();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("queueing rate: %.2f tasks/s over %.1f s (one per %.1f ms)\n", queued / seconds, seconds,
              1000.0 * seconds / double(queued));
  std::printf("pool threads at the end: %d, tasks waiting: %zu\n", tester.pool().threadCount(), tester.pool().waiting());
  std::printf("worst UI-thread stall: %.3f ms (worst re-sort of 2000 rows: %.3f ms)\n", worstStall, worstSort);
  std::printf("pause click took %.3f ms; row updates after the pause: %ld\n", pauseMs, rowUpdates.load() - updatesAtPause);
  std::printf("worker still running 1.5 s after the pause: %s\n", tester.workerRunning() ? "yes" : "no");
  return 0;
}

}  // namespace
}  // namespace zq

int main() { return zq::run(); }
