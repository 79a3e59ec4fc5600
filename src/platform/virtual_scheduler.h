#pragma once
// A scheduler in virtual time for tests: nothing happens until the test (or a
// wait inside the code under test) advances the clock. A blocking call runs on
// the calling thread; a test double that makes it take time advances the clock
// inside it, and what falls due meanwhile is held until the call returns.
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/scheduler.h"

namespace zq {

class VirtualScheduler : public Scheduler {
 public:
  explicit VirtualScheduler(std::int64_t startMs = 1'000'000, std::int64_t localEpochMs = 1'700'000'000'000);

  std::int64_t nowMs() override { return now_; }
  std::int64_t localTimeMs() override { return localEpoch_ + (now_ - start_); }
  Token schedule(std::int64_t dueMs, std::function<void()> fn) override;
  void cancel(Token token) override;
  void post(std::function<void()> fn) override;
  // Runs posted work and entries already due; the clock stays where it is.
  void processMessages() override { runDue(); }
  // Jumps the clock to the next entry, or to `untilMs` when that comes first.
  void waitForWork(std::int64_t untilMs) override;
  // Runs posted work and due entries; the clock stays where it is.
  bool terminating() const override { return terminating_; }
  void runBlocking(const std::function<void()>& call) override;
  bool blocking() const override { return blocking_ > 0; }

  // Advance the clock by `ms`, running everything that falls due on the way
  // (inside a blocking call the clock only moves).
  void advance(std::int64_t ms);
  // The computer sleeps for `ms`: the tick count moves on without running
  // anything on the way (the tick count goes on during sleep, as GetTickCount
  // does); then what fell due runs once, at the tick of resume (a periodic
  // Timer re-arms from that tick, so it ticks once, not once per missed period).
  void sleepFor(std::int64_t ms);
  // The wall clock is set: only localTimeMs() moves (by `ms`, either way);
  // nothing falls due or is delayed by it.
  void shiftWallClock(std::int64_t ms) { localEpoch_ += ms; }
  // Run posted work and due entries without moving the clock (none inside a
  // blocking call).
  void runDue();
  void setTerminating(bool t) { terminating_ = t; }
  std::size_t pendingCount() const { return queue_.size(); }

 private:
  bool runOneDue();
  bool runPosted();

  std::int64_t start_;
  std::int64_t now_;
  std::int64_t localEpoch_;
  bool terminating_ = false;
  int blocking_ = 0;
  std::thread::id uiThread_ = std::this_thread::get_id();
  Token next_ = 1;
  std::multimap<std::pair<std::int64_t, Token>, std::function<void()>> queue_;
  std::map<Token, std::int64_t> due_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace zq
