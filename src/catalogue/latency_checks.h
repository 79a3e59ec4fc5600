#pragma once
// Latency testing: the batch test (one worker queueing one echo task per row
// every 50 ms into the pool `tp1`, results handed to the user-interface thread,
// the list re-sorted by `batchSortTimer`, stopped by `trayMinimizeTimer` once a connection is up)
// and the single-line test shown in the ping test window.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/app_context.h"
#include "catalogue/echo_pool.h"
#include "catalogue/line_list.h"
#include "catalogue/ping_form.h"

namespace zq {

struct LatencyCallbacks {
  // The dialer's current state text ("Connected/Online" once connected).
  std::function<std::string()> dialerStateText;
  // The advanced option "minimise to the tray after connecting".
  std::function<bool()> trayAfterConnectCheck;
  // Decodes a line's scrambled address; empty: the deployment's schedule.
  std::function<std::string(std::string_view)> decodeAddress;
  // What the connection put on the status line when it connected (what it
  // could not do included); empty or unset: the plain connected text.
  std::function<std::string()> connectedStatusText;
};

struct LatencySettings {
  std::chrono::milliseconds queueInterval{50};
  int minThreads = 10;
  int maxThreads = 40;
  std::chrono::milliseconds poolAdjustEvery{2000};
};

// One queued echo: the row to test and the run it belongs to.
struct ProbeJob {
  RowId row = 0;
  std::string ip;
  std::uint64_t run = 0;
};

class LatencyChecks {
 public:
  LatencyChecks(AppContext& ctx, LineList& list, PingForm& pingForm, LatencyCallbacks callbacks = {},
              LatencySettings settings = {});
  ~LatencyChecks();
  LatencyChecks(const LatencyChecks&) = delete;
  LatencyChecks& operator=(const LatencyChecks&) = delete;

  void onBatchTestButtonClick();
  void onBatchSortTick();
  void onTrayMinimizeTick();
  void onPingLineButtonClick();

  // Thread bodies.
  void runPingWorker();
  void processProbe(const ProbeJob& data);

  bool workerRunning() const { return workerAlive_; }
  std::uint64_t tasksQueued() const { return tasksQueued_; }
  EchoPool& pool() { return pool_; }

  // The shown delay: 90 % of the round-trip time, truncated.
  static std::int64_t shownDelay(std::uint32_t roundTripMs) { return std::int64_t(roundTripMs) * 9 / 10; }

 private:
  void startWorker();
  void askWorkerToEnd();
  void stopBatch();
  void applyResult(const ProbeJob& data, bool answered, std::uint32_t roundTripMs);
  std::string idleCaption() const { return ctx_.texts.text("speedTest.idleCaption"); }
  std::string pauseCaption() const { return ctx_.texts.text("speedTest.pauseCaption"); }

  AppContext& ctx_;
  LineList& list_;
  PingForm& ping_;
  LatencyCallbacks callbacks_;
  const LatencySettings settings_;

  std::uint64_t run_ = 0;  // user-interface thread only
  std::atomic<std::uint64_t> workerRun_{0};
  std::atomic<std::uint64_t> tasksQueued_{0};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  bool wakeWorker_ = false;
  std::atomic<bool> workerAlive_{false};
  std::thread worker_;
  EchoPool pool_;
};

}  // namespace zq
