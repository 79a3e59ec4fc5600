// The scheduler on the Windows message loop: timer order, a timer ticking inside
// delayMs without re-entering a running handler, work posted from other threads,
// the early return of waits once the application is terminating, and the wait
// of a blocking call: paints and sent messages answered, the rest held.
#include <windows.h>

#include <stdexcept>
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

namespace {

// A plain window that counts its paints and the messages posted to it.
struct CountingWindow {
  static inline LONG paints = 0;
  static inline LONG posted = 0;
  static constexpr UINT kPosted = WM_APP + 7;
  HWND hwnd = nullptr;

  CountingWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        InterlockedIncrement(&paints);
        return 0;
      }
      if (msg == kPosted) {
        InterlockedIncrement(&posted);
        return 0;
      }
      return DefWindowProcW(h, msg, wp, lp);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZqCountingWindow";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"blocking call", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 120,
                           nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~CountingWindow() { DestroyWindow(hwnd); }
};

}  // namespace

CHECK_GROUP("scheduler: a blocking call paints and answers sent messages, input and timers wait until it returns") {
  winui::WinScheduler s;
  CountingWindow window;
  delayMs(s, 100);  // shown and painted once
  std::vector<std::string> ran;
  s.schedule(s.nowMs() + 20, [&] { ran.push_back("tick"); });
  bool painted = false, hung = false;
  DWORD_PTR answer = 0;
  LRESULT answered = 0;
  ULONGLONG answerMs = 0;
  LONG postedMeanwhile = -1;
  DWORD callThread = 0;
  s.runBlocking([&] {
    callThread = GetCurrentThreadId();
    s.post([&] { ran.push_back("posted work"); });
    PostMessageW(window.hwnd, CountingWindow::kPosted, 0, 0);
    const LONG before = CountingWindow::paints;
    InvalidateRect(window.hwnd, nullptr, TRUE);
    for (int i = 0; i < 200 && !painted; ++i) {
      Sleep(5);
      painted = CountingWindow::paints > before;
    }
    const ULONGLONG sent = GetTickCount64();
    answered = SendMessageTimeoutW(window.hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer);
    answerMs = GetTickCount64() - sent;
    Sleep(300);
    hung = IsHungAppWindow(window.hwnd) != FALSE;
    postedMeanwhile = CountingWindow::posted;
  });
  CHECK(callThread != GetCurrentThreadId());
  CHECK(painted);
  CHECK_NOTE(answered != 0 && answerMs < 100, std::to_string(answerMs) + " ms");
  CHECK(!hung);
  CHECK(postedMeanwhile == 0);
  CHECK(ran.empty());
  delayMs(s, 50);
  CHECK_NOTE((ran == std::vector<std::string>{"posted work", "tick"}), ran.empty() ? "nothing" : ran.front());
  CHECK(CountingWindow::posted == 1);
}

CHECK_GROUP("scheduler: a failure of a blocking call reaches the caller") {
  winui::WinScheduler s;
  bool caught = false;
  try {
    s.runBlocking([] { throw std::runtime_error("read time-out"); });
  } catch (const std::runtime_error&) {
    caught = true;
  }
  CHECK(caught);
  CHECK(!s.blocking());
}
