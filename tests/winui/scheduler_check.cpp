// The scheduler on the Windows message loop: timer order, a timer ticking inside
// delayMs without re-entering a running handler, work posted from other threads,
// and the early return of waits once the application is terminating.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "winui/win_scheduler.h"

using namespace zq;

CHECK_GROUP("scheduler: entries run in due order, cancelled ones never") {
  winui::WinScheduler s;
  std::string order;
  const auto now = s.nowMs();
  s.schedule(now + 60, [&] { order += "c"; });
  s.schedule(now + 20, [&] { order += "a"; });
  auto dropped = s.schedule(now + 30, [&] { order += "x"; });
  s.schedule(now + 20, [&] { order += "b"; });  // same due time: scheduling order
  s.cancel(dropped);
  delayMs(s, 150);
  CHECK_NOTE(order == "abc", order);
}

CHECK_GROUP("scheduler: a timer ticks inside delayms, a running handler is not re-entered") {
  winui::WinScheduler s;
  std::vector<std::string> events;
  int depth = 0, maxDepth = 0, slowRuns = 0, fastTicks = 0;
  Timer fast(s, 20, [&] {
    ++fastTicks;
    events.push_back("fast");
  });
  Timer slow(s, 30, [&] {
    ++slowRuns;
    maxDepth = std::max(maxDepth, ++depth);
    events.push_back("slow-begin");
    delayMs(s, 200);  // slow's own ticks fall due meanwhile and are skipped
    events.push_back("slow-end");
    --depth;
  });
  fast.setEnabled(true);
  slow.setEnabled(true);
  delayMs(s, 330);
  fast.setEnabled(false);
  slow.setEnabled(false);
  CHECK_NOTE(maxDepth == 1, std::to_string(maxDepth));
  CHECK(slowRuns >= 1 && slowRuns <= 2);
  // Fast ticks happen between the begin and the end of the slow handler.
  int inside = 0;
  bool within = false;
  for (const auto& e : events) {
    if (e == "slow-begin") within = true;
    else if (e == "slow-end") within = false;
    else if (within) ++inside;
  }
  CHECK_NOTE(inside >= 3, std::to_string(inside) + " ticks inside, " + std::to_string(fastTicks) + " in all");
}

CHECK_GROUP("scheduler: work posted from another thread runs on this thread, in order") {
  winui::WinScheduler s;
  const DWORD uiThread = GetCurrentThreadId();
  std::vector<int> seen;
  bool onUiThread = true;
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i)
      s.post([&, i] {
        seen.push_back(i);
        onUiThread = onUiThread && GetCurrentThreadId() == uiThread;
      });
  });
  worker.join();
  delayMs(s, 50);
  CHECK((seen == std::vector<int>{0, 1, 2, 3, 4}));
  CHECK(onUiThread);
}

CHECK_GROUP("scheduler: processMessages never waits; a quit ends waits early") {
  winui::WinScheduler s;
  auto start = s.nowMs();
  s.processMessages();
  CHECK(s.nowMs() - start < 50);

  s.schedule(s.nowMs() + 50, [&] { s.quit(3); });
  start = s.nowMs();
  delayMs(s, 3000);
  const auto waited = s.nowMs() - start;
  CHECK_NOTE(waited < 1000, std::to_string(waited) + " ms");
  CHECK(s.terminating());
  // The main loop ends at once with the code given.
  CHECK(s.run() == 3);
  // Swallow the re-posted quit so later groups start clean.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}
