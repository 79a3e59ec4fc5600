#pragma once
// The user-interface thread's clock, timers and message pump, as one seam.
// The Qt backend runs it on the real event loop; VirtualScheduler runs it in
// virtual time so tests can play hours of timers instantly.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace zq {

class Scheduler {
 public:
  using Token = std::uint64_t;
  virtual ~Scheduler() = default;

  // Milliseconds of a monotonic tick count (GetTickCount-like).
  virtual std::int64_t nowMs() = 0;
  // Wall-clock time in milliseconds since the Unix epoch, local time zone
  // offset already applied (used for names built from "now").
  virtual std::int64_t localTimeMs() = 0;

  // Run `fn` on the user-interface thread once the tick count reaches dueMs.
  virtual Token schedule(std::int64_t dueMs, std::function<void()> fn) = 0;
  virtual void cancel(Token token) = 0;

  // Hand work to the user-interface thread from any thread.
  virtual void post(std::function<void()> fn) = 0;

  // Process the window messages already pending ("Application.ProcessMessages");
  // never waits for the next one, so a virtual clock does not move.
  virtual void processMessages() = 0;
  // Blocks until more work may be due, at the latest until the tick count
  // reaches `untilMs` (a virtual clock jumps to the next due entry instead).
  // Waiting loops call it between two processMessages.
  virtual void waitForWork(std::int64_t untilMs) = 0;

  // True once the application is terminating; waits end early then.
  virtual bool terminating() const = 0;

  // Runs `call`, which may keep the thread waiting for long (a service request,
  // a host look-up, an echo request, the hang-up wait), as a call that blocks
  // the user-interface thread: no click, key, timer tick or posted work of the
  // program runs until it returns, and those that fall due meanwhile run
  // afterwards, posted work and input before ticks, as after a real block. The
  // windows keep painting and answering the system meanwhile, so they never
  // freeze. Called from another thread (or while such a call already waits) it
  // just runs `call`. A failure thrown by `call` reaches the caller.
  virtual void runBlocking(const std::function<void()>& call) = 0;
  // True while a blocking call waits on the user-interface thread.
  virtual bool blocking() const = 0;
};

// The worker thread of a blocking call: runs `call` and keeps what it throws,
// then runs `finished` (on that thread, to wake the waiting one). join() waits
// for the thread and rethrows the failure on the joining thread.
class BlockingCallThread {
 public:
  BlockingCallThread(const std::function<void()>& call, std::function<void()> finished);
  ~BlockingCallThread();
  BlockingCallThread(const BlockingCallThread&) = delete;
  BlockingCallThread& operator=(const BlockingCallThread&) = delete;
  void join();

 private:
  std::exception_ptr failure_;
  std::thread thread_;
};

// Waits `ms` milliseconds measured with the tick count while letting the
// user-interface thread process its messages (timers and clicks may run inside),
// and returns early when the application is terminating.
void delayMs(Scheduler& scheduler, std::int64_t ms);

// A window timer: Interval in ms, Enabled, OnTimer. As with a window timer, an
// interval of 0 never ticks, changing the interval of an enabled timer restarts
// it, and a tick never re-enters a handler of the same timer that is still running
// (a nested message loop inside the handler skips that timer's ticks).
class Timer {
 public:
  explicit Timer(Scheduler& scheduler, int intervalMs = 1000, std::function<void()> onTimer = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void setInterval(int intervalMs);
  int interval() const { return interval_; }
  void setOnTimer(std::function<void()> onTimer) { onTimer_ = std::move(onTimer); }
  // Runs the handler directly, as code calling `xxxTimer(nil)` would.
  void fire();

 private:
  void arm();
  void disarm();
  void tick(std::uint64_t generation);

  Scheduler& scheduler_;
  int interval_;
  bool enabled_ = false;
  bool running_ = false;
  std::function<void()> onTimer_;
  Scheduler::Token token_ = 0;
  bool armed_ = false;
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zq
