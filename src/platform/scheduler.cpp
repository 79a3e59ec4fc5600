/*
 * Provides the blocking-call worker thread, a message-pumping delay, and a window-like timer built
 * from one-shot scheduler entries. The worker thread keeps what `call` throws and passes it to the
 * thread that joins it. The timer re-arms on each tick. A generation counter makes stale entries
 * do nothing, and a shared alive flag stops entries from touching a destroyed timer.
 */
#include "platform/scheduler.h"

#include <limits>

namespace zq {

BlockingCallThread::BlockingCallThread(const std::function<void()>& call, std::function<void()> finished)
    : thread_([this, &call, finished = std::move(finished)] {
        try {
          call();
        } catch (...) {
          failure_ = std::current_exception();
        }
        finished();
      }) {}

BlockingCallThread::~BlockingCallThread() {
  if (thread_.joinable()) thread_.join();
}

void BlockingCallThread::join() {
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
}

void delayMs(Scheduler& scheduler, std::int64_t ms) {
  const std::int64_t start = scheduler.nowMs();
  scheduler.processMessages();
  // Each pass waits at most until start + ms. With start 1000 and ms 500, it waits until 1500 and
  // then pumps again, so work due earlier still runs.
  while (!scheduler.terminating() && scheduler.nowMs() - start < ms) {
    scheduler.waitForWork(start + ms);
    scheduler.processMessages();
  }
}

Timer::Timer(Scheduler& scheduler, int intervalMs, std::function<void()> onTimer)
    : scheduler_(scheduler), interval_(intervalMs), onTimer_(std::move(onTimer)) {}

// Clearing the flag first makes an entry that is already queued skip tick, even if cancel does not
// remove it.
Timer::~Timer() {
  *alive_ = false;
  disarm();
}

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) arm();
  else disarm();
}

void Timer::setInterval(int intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  if (enabled_) {
    disarm();
    arm();
  }
}

void Timer::fire() {
  if (onTimer_) onTimer_();
}

void Timer::arm() {
  disarm();
  if (interval_ <= 0) return;  // a zero interval never ticks
  // Every arm takes a new generation, so an entry left from before a disarm or restart finds a
  // mismatch in tick and does nothing.
  const std::uint64_t generation = ++generation_;
  std::weak_ptr<bool> alive = alive_;
  token_ = scheduler_.schedule(scheduler_.nowMs() + interval_, [this, alive, generation] {
    if (auto a = alive.lock(); a && *a) tick(generation);
  });
  armed_ = true;
}

void Timer::disarm() {
  if (armed_) scheduler_.cancel(token_);
  armed_ = false;
  ++generation_;
}

void Timer::tick(std::uint64_t generation) {
  if (generation != generation_ || !enabled_) return;
  armed_ = false;
  arm();  // the next tick is counted from this one, as a window timer does
  // A tick arriving while the handler still runs has already re-armed the timer, but it skips this
  // call.
  if (running_) return;
  running_ = true;
  std::weak_ptr<bool> alive = alive_;
  try {
    fire();
  } catch (...) {
    // The handler may destroy the timer, so running_ is reset only while the alive flag still
    // holds.
    if (auto a = alive.lock(); a && *a) running_ = false;
    throw;
  }
  if (auto a = alive.lock(); a && *a) running_ = false;
}

}  // namespace zq
