/*
 * Runs timers and posted work on a virtual clock that moves only when advance, sleepFor or
 * waitForWork moves it. Timers sit in queue_ ordered by due time then token, with due_ mapping
 * tokens back for cancel. While runBlocking holds a UI-thread call, blocking_ lets nothing run.
 */
#include "platform/virtual_scheduler.h"

namespace zq {

VirtualScheduler::VirtualScheduler(std::int64_t startMs, std::int64_t localEpochMs)
    : start_(startMs), now_(startMs), localEpoch_(localEpochMs) {}

Scheduler::Token VirtualScheduler::schedule(std::int64_t dueMs, std::function<void()> fn) {
  Token t = next_++;
  // Tokens grow, so timers due together run in scheduling order.
  queue_.emplace(std::make_pair(dueMs, t), std::move(fn));
  due_[t] = dueMs;
  return t;
}

void VirtualScheduler::cancel(Token token) {
  auto it = due_.find(token);
  if (it == due_.end()) return;
  queue_.erase(std::make_pair(it->second, token));
  due_.erase(it);
}

void VirtualScheduler::post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(fn));
}

bool VirtualScheduler::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    work.swap(posted_);
  }
  // Runs outside the lock, so work may post again; that work runs in the next round.
  for (auto& fn : work) fn();
  return !work.empty();
}

bool VirtualScheduler::runOneDue() {
  if (queue_.empty()) return false;
  auto it = queue_.begin();
  if (it->first.first > now_) return false;
  // Removed before it runs, so the function may schedule or cancel timers.
  auto fn = std::move(it->second);
  due_.erase(it->first.second);
  queue_.erase(it);
  fn();
  return true;
}

void VirtualScheduler::runDue() {
  if (blocking_ > 0) return;  // held until the blocking call returns
  while (runPosted() || runOneDue()) {
  }
}

void VirtualScheduler::runBlocking(const std::function<void()>& call) {
  if (std::this_thread::get_id() != uiThread_) {
    call();
    return;
  }
  struct Hold {
    int& depth;
    explicit Hold(int& d) : depth(d) { ++depth; }
    ~Hold() { --depth; }
  } hold(blocking_);
  call();
}

void VirtualScheduler::waitForWork(std::int64_t untilMs) {
  // Inside a blocking call nothing runs, so the clock goes straight to untilMs.
  if (blocking_ == 0) {
    std::lock_guard<std::mutex> lock(postMutex_);
    if (!posted_.empty()) return;
  }
  std::int64_t next = untilMs;
  // With now 100, untilMs 500 and a timer due at 250, the clock moves to 250; it never moves back.
  if (blocking_ == 0 && !queue_.empty() && queue_.begin()->first.first < next) next = queue_.begin()->first.first;
  if (next > now_) now_ = next;
}

void VirtualScheduler::advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  if (blocking_ > 0) {
    now_ = target;
    return;
  }
  runDue();
  // From 0, advance(100) with timers at 30 and 70 runs each at its own due time, then sets the
  // clock to 100.
  while (!queue_.empty() && queue_.begin()->first.first <= target) {
    if (queue_.begin()->first.first > now_) now_ = queue_.begin()->first.first;
    runDue();
  }
  if (now_ < target) now_ = target;
  runDue();
}

void VirtualScheduler::sleepFor(std::int64_t ms) {
  // The clock jumps first, so due timers run seeing the end time.
  if (ms > 0) now_ += ms;
  runDue();
}

}  // namespace zq
