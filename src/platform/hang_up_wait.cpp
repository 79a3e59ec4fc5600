/*
 * Polls the injected probe until the connection is gone or the deadline passes, then turns the
 * hang-up's code and the wait's answer into one result.
 */
#include "platform/hang_up_wait.h"

namespace zq {

bool waitUntilGone(const HangUpWait& wait, int waitMs) {
  // A negative or zero `waitMs` makes the deadline now, so exactly one probe runs.
  const std::uint64_t deadline = wait.nowMs() + static_cast<std::uint64_t>(waitMs > 0 ? waitMs : 0);
  for (;;) {
    if (wait.gone()) return true;
    if (wait.nowMs() >= deadline) return false;
    wait.sleepMs(wait.pollMs);
  }
}

RasResult hangUpOutcome(int hangUpCode, bool gone) {
  // A non-zero code from the hang-up call wins, even when the connection did end.
  if (hangUpCode != 0) return RasResult::system(hangUpCode);
  return gone ? RasResult::success() : RasResult::stillUp();
}

}  // namespace zq
