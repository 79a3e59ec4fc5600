#pragma once
// The wait after a hang-up. RasHangUp returns before the connection has ended;
// Microsoft's "Disconnecting a connection" asks the caller to wait until
// RasGetConnectStatus no longer knows the handle (ERROR_INVALID_HANDLE). Until
// then the port may still be busy and the connection still up, so a wait that
// ends first is no hang-up done.
#include <cstdint>
#include <functional>

#include "platform/ras.h"

namespace zq {

struct HangUpWait {
  std::function<bool()> gone;            // the status probe: true once the system no longer knows the handle
  std::function<std::uint64_t()> nowMs;  // a monotonic clock
  std::function<void(int)> sleepMs;
  int pollMs = 50;
};

// Probes until the connection is gone or waitMs has passed (a probe at the
// deadline still counts; waitMs <= 0 probes once). True when it is gone.
bool waitUntilGone(const HangUpWait& wait, int waitMs);

// What a hang-up answers: the call's own refusal first, then whether the wait
// saw the connection end.
RasResult hangUpOutcome(int hangUpCode, bool gone);

}  // namespace zq
