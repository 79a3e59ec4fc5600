#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/scheduler.h"
#include "platform/virtual_scheduler.h"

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

}  // namespace
}  // namespace zq
