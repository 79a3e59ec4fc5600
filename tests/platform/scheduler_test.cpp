#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/blocking_calls.h"
#include "platform/scheduler.h"
#include "platform/virtual_scheduler.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

TEST(Timer, TicksAtItsIntervalAndStopsWhenDisabled) {
  VirtualScheduler s;
  int ticks = 0;
  Timer t(s, 1000, [&] { ++ticks; });
  t.setEnabled(true);
  s.advance(999);
  EXPECT_EQ(ticks, 0);
  s.advance(1);
  EXPECT_EQ(ticks, 1);
  s.advance(3000);
  EXPECT_EQ(ticks, 4);
  t.setEnabled(false);
  s.advance(10000);
  EXPECT_EQ(ticks, 4);
}

TEST(Timer, ZeroIntervalNeverTicksAndIntervalChangeRestarts) {
  VirtualScheduler s;
  int ticks = 0;
  Timer t(s, 0, [&] { ++ticks; });
  t.setEnabled(true);
  s.advance(100000);
  EXPECT_EQ(ticks, 0);
  t.setInterval(500);
  s.advance(400);
  t.setInterval(1000);  // restarts: next tick 1000 ms from now
  s.advance(999);
  EXPECT_EQ(ticks, 0);
  s.advance(1);
  EXPECT_EQ(ticks, 1);
}

TEST(VirtualScheduler, SleepMovesTheTickCountAtOnceAndWhatFellDueRunsOnceAtResume) {
  VirtualScheduler s;
  int ticks = 0;
  std::vector<std::int64_t> at;
  Timer t(s, 20'000, [&] {
    ++ticks;
    at.push_back(s.nowMs());
  });
  t.setEnabled(true);
  const std::int64_t start = s.nowMs();
  bool oneShot = false;
  s.schedule(start + 3'600'000, [&] { oneShot = true; });
  const std::int64_t eightHours = 8 * 3'600'000;
  s.sleepFor(eightHours);
  EXPECT_EQ(s.nowMs(), start + eightHours);
  EXPECT_EQ(ticks, 1);  // once at resume, not once per missed period
  EXPECT_EQ(at.back(), start + eightHours);
  EXPECT_TRUE(oneShot);
  s.advance(19'999);
  EXPECT_EQ(ticks, 1);
  s.advance(1);  // then keeps its period, counted from the tick at resume
  EXPECT_EQ(ticks, 2);
  s.advance(40'000);
  EXPECT_EQ(ticks, 4);
}

TEST(VirtualScheduler, WallClockShiftMovesOnlyLocalTimeAndNoTimer) {
  for (std::int64_t shift : {3'600'000LL, -3'600'000LL}) {
    SCOPED_TRACE(shift);
    VirtualScheduler s;
    int ticks = 0;
    Timer t(s, 10'000, [&] { ++ticks; });
    t.setEnabled(true);
    s.advance(4'000);
    const std::int64_t tick = s.nowMs(), wall = s.localTimeMs();
    s.shiftWallClock(shift);
    EXPECT_EQ(s.localTimeMs(), wall + shift);
    EXPECT_EQ(s.nowMs(), tick);
    s.runDue();
    EXPECT_EQ(ticks, 0);  // nothing fell due
    s.advance(5'999);
    EXPECT_EQ(ticks, 0);
    s.advance(1);  // nor was it delayed
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(s.localTimeMs(), wall + shift + 6'000);
  }
}

TEST(Timer, HandlerCanDisableItselfAndOthers) {
  VirtualScheduler s;
  int a = 0, b = 0;
  Timer tb(s, 1000, [&] { ++b; });
  Timer ta(s, 500, [&] { ++a; ta.setEnabled(false); tb.setEnabled(false); });
  ta.setEnabled(true);
  tb.setEnabled(true);
  s.advance(5000);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(Delayms, RunsOtherTimersInsideAndSkipsReentry) {
  VirtualScheduler s;
  int inner = 0, outer = 0;
  Timer other(s, 1000, [&] { ++inner; });
  Timer* self = nullptr;
  Timer waiting(s, 100, [&] {
    ++outer;
    delayMs(s, 5000);  // other timers tick meanwhile; this one does not re-enter
    self->setEnabled(false);
  });
  self = &waiting;
  other.setEnabled(true);
  waiting.setEnabled(true);
  s.advance(100);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 5);
  EXPECT_EQ(s.nowMs() - 1'000'000, 5100);
}

TEST(Delayms, ReturnsEarlyWhenTerminating) {
  VirtualScheduler s;
  Timer stopper(s, 1000, [&] { s.setTerminating(true); });
  stopper.setEnabled(true);
  const auto start = s.nowMs();
  delayMs(s, 60000);
  EXPECT_LT(s.nowMs() - start, 2000);
}

// Ticks and posted work that fall due while a blocking call waits run after it,
// posted work first, each timer once however many of its periods went by; a
// tick whose timer the caller stops after the call never runs.
TEST(BlockingCall, HoldsTicksAndPostedWorkUntilItReturns) {
  VirtualScheduler s;
  std::vector<std::string> order;
  Timer report(s, 500, [&] { order.push_back("report tick"); });
  Timer traffic(s, 700, [&] { order.push_back("traffic tick"); });
  report.setEnabled(true);
  traffic.setEnabled(true);
  s.runBlocking([&] {
    s.advance(1200);
    s.post([&] { order.push_back("click"); });
    delayMs(s, 300);  // a wait inside the call runs nothing either
    s.runDue();
    order.push_back("request returns");
  });
  order.push_back("handler goes on");
  report.setEnabled(false);
  s.runDue();
  EXPECT_EQ(order, (std::vector<std::string>{"request returns", "handler goes on", "click", "traffic tick"}));
  EXPECT_EQ(s.nowMs() - 1'000'000, 1500);
  EXPECT_FALSE(s.blocking());
}

TEST(BlockingCall, AFailureReachesTheCallerAndEndsTheHold) {
  VirtualScheduler s;
  int ticks = 0;
  Timer t(s, 100, [&] { ++ticks; });
  t.setEnabled(true);
  EXPECT_THROW(s.runBlocking([&] {
    s.advance(150);
    throw std::runtime_error("connection reset");
  }),
               std::runtime_error);
  EXPECT_FALSE(s.blocking());
  s.runDue();
  EXPECT_EQ(ticks, 1);
}

TEST(BlockingCall, FromAnotherThreadRunsThereWithoutHoldingTheWindowThread) {
  VirtualScheduler s;
  std::thread::id ranOn;
  bool heldMeanwhile = true;
  std::thread pool([&] {
    s.runBlocking([&] {
      ranOn = std::this_thread::get_id();
      heldMeanwhile = s.blocking();
    });
  });
  const std::thread::id poolId = pool.get_id();
  pool.join();
  EXPECT_EQ(ranOn, poolId);
  EXPECT_FALSE(heldMeanwhile);
}

// The worker of a blocking call: what the call throws is thrown again on the
// thread that joins it, once the call has finished.
TEST(BlockingCall, TheWorkersFailureReachesTheJoiningThread) {
  std::thread::id ranOn;
  std::atomic<bool> finished{false};
  const std::function<void()> call = [&] {
    ranOn = std::this_thread::get_id();
    throw std::runtime_error("read time-out");
  };
  BlockingCallThread worker(call, [&] { finished = true; });
  EXPECT_THROW(worker.join(), std::runtime_error);
  EXPECT_TRUE(finished);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

// Seams that answer at once and note whether the window's thread was held.
class AnsweringSeams : public HttpClient, public HostResolver, public IcmpEcho {
 public:
  explicit AnsweringSeams(Scheduler& s) : s_(s) {}
  HttpResponse send(const HttpRequest& request) override {
    held.push_back(s_.blocking());
    return {true, 200, "body of " + request.url, "", "text/plain"};
  }
  std::vector<std::uint32_t> resolveIpv4(const std::string&) override {
    held.push_back(s_.blocking());
    return {0xC0000201};
  }
  EchoResult echo(const std::string&, const EchoParams&) override {
    held.push_back(s_.blocking());
    EchoResult r;
    r.replies = 1;
    r.roundTripMs = 23;
    return r;
  }
  std::vector<bool> held;

 private:
  Scheduler& s_;
};

// Each wrapped seam's call runs as a blocking call and its answer comes back
// to the caller whole.
TEST(BlockingCall, EachWrappedSeamGivesBackItsAnswer) {
  testing::SimRig rig;
  AnsweringSeams seams(rig.scheduler);
  Platform p = rig.p;
  p.http = &seams;
  p.resolver = &seams;
  p.icmp = &seams;
  BlockingCalls blocking(p, rig.scheduler);
  HttpRequest request;
  request.url = "http://192.0.2.1/status";
  const HttpResponse response = p.http->send(request);
  EXPECT_TRUE(response.ok);
  EXPECT_EQ(response.body, "body of http://192.0.2.1/status");
  EXPECT_EQ(p.resolver->resolveIpv4("node.example"), (std::vector<std::uint32_t>{0xC0000201}));
  const EchoResult echo = p.icmp->echo("192.0.2.1", EchoParams{});
  EXPECT_EQ(echo.replies, 1);
  EXPECT_EQ(echo.roundTripMs, 23u);
  EXPECT_EQ(seams.held, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(p.ras->hangUp(42, 3000), RasResult::system(6)) << "the dialer's answer for a handle it does not know";
}

}  // namespace
}  // namespace zq
