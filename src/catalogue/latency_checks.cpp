/*
 * Runs the main window's two latency tests. For the batch test, a worker thread queues, every
 * queueInterval, one echo probe into the pool for the next row of the list's current order. Each
 * result is posted to the user-interface thread and applied only if it belongs to the current run,
 * while batchSortTimer re-sorts the list. The single test pings the chosen line up to seven times
 * in the ping window, pumping messages between pings. alive_ lets posted callbacks and the pumping
 * loop notice that the object was destroyed.
 */
#include "catalogue/latency_checks.h"

#include "core/convert.h"
#include "service/scramble.h"
#include "service/text_functions.h"

namespace zq {

LatencyChecks::LatencyChecks(AppContext& ctx, LineList& list, PingForm& pingForm, LatencyCallbacks callbacks,
                         LatencySettings settings)
    : ctx_(ctx),
      list_(list),
      ping_(pingForm),
      callbacks_(std::move(callbacks)),
      settings_(settings),
      pool_(settings.minThreads, settings.maxThreads, settings.poolAdjustEvery) {
  if (!callbacks_.decodeAddress) {
    const DeploymentSettings& d = ctx.deployment;
    callbacks_.decodeAddress = [&d](std::string_view s) { return decodeLineAddress(s, d); };
  }
  ctx_.timers.batchSortTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onBatchSortTick(); }); });
  ctx_.timers.trayMinimizeTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onTrayMinimizeTick(); }); });
  ping_.onRetry = [this] { onPingLineButtonClick(); };
}

LatencyChecks::~LatencyChecks() {
  *alive_ = false;
  ctx_.timers.batchSortTimer.setOnTimer({});
  ctx_.timers.trayMinimizeTimer.setOnTimer({});
  ping_.onRetry = nullptr;
  list_.batchTesting = false;
  askWorkerToEnd();
  std::lock_guard<std::mutex> lock(workerMutex_);
  if (worker_.joinable()) worker_.join();
}

// ---- Batch test --------------------------------------------------------------

void LatencyChecks::onBatchTestButtonClick() {
  MainControls& m = ctx_.main;
  if (trim(m.lineBox.text()).empty()) {
    m.lineBox.setFocus();
    return;
  }
  // The button's caption decides between starting and pausing.
  if (m.batchTestButton.text() != pauseCaption()) {
    // A start sorts ascending on column 1, the delay, and takes a new run number, so applyResult
    // discards results still arriving from earlier runs.
    list_.setSortState(1, true);
    workerRun_ = ++run_;
    list_.batchTesting = true;
    startWorker();
    m.batchTestButton.setText(pauseCaption());
    ctx_.timers.batchSortTimer.setEnabled(true);
  } else {
    list_.batchTesting = false;
    m.batchTestButton.setText(idleCaption());
    list_.sort();
    askWorkerToEnd();
    ctx_.timers.batchSortTimer.setEnabled(false);
  }
}

void LatencyChecks::startWorker() {
  std::lock_guard<std::mutex> lock(workerMutex_);
  // A worker still running from a previous start simply continues.
  if (workerAlive_) return;
  // workerAlive_ false means the previous worker has already decided to return under this lock, so
  // the join does not wait on its loop.
  if (worker_.joinable()) worker_.join();  // it has already left its loop
  wakeWorker_ = false;
  workerAlive_ = true;
  worker_ = std::thread([this] { runPingWorker(); });
}

void LatencyChecks::askWorkerToEnd() {
  {
    std::lock_guard<std::mutex> lock(workerMutex_);
    wakeWorker_ = true;
  }
  workerWake_.notify_all();
}

void LatencyChecks::runPingWorker() {
  std::optional<RowId> next;  // the row to queue next; none: the first row
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(workerMutex_);
      // The decision to end is taken under the lock, so a start racing with it
      // either sees this worker alive or starts a new one.
      if (!list_.batchTesting) {
        workerAlive_ = false;
        return;
      }
      // The worker sleeps one queueInterval between probes unless askWorkerToEnd wakes it early.
      // Clearing the flag means one request ends only the wait in progress.
      workerWake_.wait_for(lock, settings_.queueInterval, [this] { return wakeWorker_; });
      wakeWorker_ = false;
      if (!list_.batchTesting) {
        workerAlive_ = false;
        return;
      }
    }
    // The order is a snapshot. The next row is found again by identity, so after a re-sort the
    // worker continues with the row that followed the last one queued, or restarts at the top when
    // that row is gone.
    const RowOrder order = list_.order();
    if (order->empty()) {
      next.reset();
      continue;
    }
    std::size_t index = 0;
    if (next) {
      for (std::size_t i = 0; i < order->size(); ++i)
        if ((*order)[i].id == *next) { index = i; break; }
    }
    const RowRef& row = (*order)[index];
    // The job carries the run number the worker was started for.
    ProbeJob data{row.id, row.ip, workerRun_.load()};
    pool_.submit([this, data] { processProbe(data); });
    ++tasksQueued_;
    if (index + 1 < order->size()) {
      next = (*order)[index + 1].id;
    } else {
      // Pass complete: re-sort on the user-interface thread, start again at the top.
      next.reset();
      std::weak_ptr<bool> alive = alive_;
      ctx_.scheduler.post([this, alive] {
        if (auto a = alive.lock(); a && *a && list_.batchTesting) list_.sort();
      });
    }
  }
}

void LatencyChecks::processProbe(const ProbeJob& data) {
  EchoParams params;  // payload 56, TTL 64, 4000 ms
  const EchoResult r = ctx_.platform.icmp->echo(data.ip, params);
  if (!list_.batchTesting) return;
  // An error report (destination unreachable and the like) is no delay.
  const bool answered = !r.error && r.replies == 1 && r.echoAnswer;
  std::weak_ptr<bool> alive = alive_;
  ctx_.scheduler.post([this, alive, data, answered, rtt = r.roundTripMs] {
    if (auto a = alive.lock(); a && *a) applyResult(data, answered, rtt);
  });
}

void LatencyChecks::applyResult(const ProbeJob& data, bool answered, std::uint32_t roundTripMs) {
  // Results of a paused or earlier run, or for a row that is gone, change nothing.
  if (!list_.batchTesting || data.run != run_) return;
  const std::string failure = ctx_.texts.text("speedTest.noReply");
  list_.update(data.row, [&](LineRecord& record) {
    if (answered) {
      record.delay = std::to_string(shownDelay(roundTripMs));
    } else {
      record.delay = failure;
      // Each unanswered probe shows the noReply text instead of a delay and adds one to the row's
      // lostTimes.
      record.lostTimes += 1;
    }
  });
}

void LatencyChecks::onBatchSortTick() { list_.sort(); }

void LatencyChecks::onTrayMinimizeTick() {
  const std::string state = callbacks_.dialerStateText ? callbacks_.dialerStateText() : std::string();
  // Nothing happens until the dialer reports "Connected/Online"; until then the timer keeps
  // ticking.
  if (state != "Connected/Online") return;
  MainControls& m = ctx_.main;
  // The connection's own text: a shortfall it told stays readable.
  const std::string told = callbacks_.connectedStatusText ? callbacks_.connectedStatusText() : std::string();
  m.statusLabel.setText(told.empty() ? ctx_.texts.text("speedTest.connectedStatus") : told);
  if (callbacks_.trayAfterConnectCheck && callbacks_.trayAfterConnectCheck()) ctx_.tray.minimizeToTray();
  // An empty caption falls back to the application's title, for both the tray hint and the
  // balloon.
  const std::string title = m.caption.empty() ? ctx_.appTitle() : m.caption;
  ctx_.tray.setHint(title);
  ctx_.tray.showBalloon(title,
                        ctx_.texts.text("speedTest.balloonUserName") + ctx_.session.loginUser + "\r\n" +
                            ctx_.session.accountInfo,
                        BalloonIcon::Info, 10);
  // After the first connected tick, the timer is turned off and any batch test is stopped.
  ctx_.timers.trayMinimizeTimer.setEnabled(false);
  stopBatch();
}

void LatencyChecks::stopBatch() {
  list_.batchTesting = false;
  ctx_.main.batchTestButton.setText(idleCaption());
  askWorkerToEnd();
  ctx_.timers.batchSortTimer.setEnabled(false);
}

// ---- Single test -------------------------------------------------------------

void LatencyChecks::onPingLineButtonClick() {
  MainControls& m = ctx_.main;
  // One single test at a time: the requests of a second would mix into the same list.
  if (ping_.testing) return;
  const std::string line = m.lineBox.text();
  if (line.find("选择服务器") != std::string::npos || trim(line).empty()) {
    m.lineBox.setFocus();
    return;
  }
  const std::string value = ctx_.session.lineCatalogue.value(m.areaBox.text(), line);
  if (value.empty())
    ctx_.dialogs.message(ctx_.texts.text("speedTest.error"));
  // The address is the decoded first comma-separated field of the catalogue value. With no value,
  // the error message is shown and the test still runs with an empty host.
  const std::string address = value.empty() ? std::string() : callbacks_.decodeAddress(splitFields(value, ",")[0]);

  ping_.replyList.clear();
  ping_.showBeside(300, 20);
  ping_.host = address;
  ping_.receiveTimeoutMs = 1000;
  m.pingLineButton.setEnabled(false);
  ping_.testing = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    // There are up to seven pings, and a failed ping ends the series early. Messages are processed
    // between pings, during which this object may be destroyed.
    for (int i = 0; i < 7; ++i) {
      if (!ping_.ping()) break;
      ctx_.scheduler.processMessages();
      // If processMessages destroyed the object, this returns without touching any member.
      if (auto a = alive.lock(); !a || !*a) return;
    }
  } catch (...) {
    ping_.testing = false;
    m.pingLineButton.setEnabled(true);
    throw;
  }
  ping_.testing = false;
  m.pingLineButton.setEnabled(true);
}

}  // namespace zq
