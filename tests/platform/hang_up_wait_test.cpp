// The wait after a hang-up, on a fake clock: the connection counts as ended
// only once the status probe no longer knows it.
#include <gtest/gtest.h>

#include "platform/hang_up_wait.h"

namespace zq {
namespace {

// A clock that moves only when the wait sleeps, and a probe that says "gone"
// from a given moment on (never when negative).
struct FakeConnection {
  std::uint64_t now = 1000;
  std::int64_t goneAt = -1;
  int probes = 0;

  HangUpWait wait() {
    HangUpWait w;
    w.gone = [this] {
      ++probes;
      return goneAt >= 0 && now >= static_cast<std::uint64_t>(goneAt);
    };
    w.nowMs = [this] { return now; };
    w.sleepMs = [this](int ms) { now += static_cast<std::uint64_t>(ms); };
    return w;
  }
};

TEST(HangUpWait, EndsWhenTheProbeNoLongerKnowsTheConnectionOrTheWaitRunsOut) {
  struct Case {
    const char* name;
    std::int64_t goneAfterMs;  // -1: never
    int waitMs;
    bool gone;
    int probes;
  } cases[] = {
      {"gone at once", 0, 3000, true, 1},
      {"gone after a while", 120, 3000, true, 4},                 // probes at 0, 50, 100, 150
      {"gone exactly at the deadline still counts", 3000, 3000, true, 61},
      {"gone just after the deadline", 3001, 3000, false, 61},
      {"never gone", -1, 3000, false, 61},
      {"no wait: one probe", -1, 0, false, 1},
      {"a negative wait is no wait", -1, -5, false, 1},
  };
  for (const auto& c : cases) {
    FakeConnection connection;
    connection.goneAt = c.goneAfterMs < 0 ? -1 : static_cast<std::int64_t>(connection.now) + c.goneAfterMs;
    EXPECT_EQ(waitUntilGone(connection.wait(), c.waitMs), c.gone) << c.name;
    EXPECT_EQ(connection.probes, c.probes) << c.name;
  }
}

TEST(HangUpWait, AWaitThatEndsFirstIsStillUpNotSuccess) {
  EXPECT_EQ(hangUpOutcome(0, true), RasResult::success());
  EXPECT_EQ(hangUpOutcome(0, false), RasResult::stillUp());
  EXPECT_EQ(hangUpOutcome(0, false).code, 1460);
  EXPECT_FALSE(hangUpOutcome(0, false).ok());
  // The call's own refusal is what the caller is told, whatever the wait saw.
  EXPECT_EQ(hangUpOutcome(kRasErrorNoConnection, true), RasResult::system(kRasErrorNoConnection));
  EXPECT_EQ(hangUpOutcome(5, false), RasResult::system(5));
}

}  // namespace
}  // namespace zq
