#include "winui/win_scheduler.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "platform/diag_log.h"

namespace zq::winui {
namespace {

constexpr UINT kPostedWork = WM_APP + 1;
constexpr UINT_PTR kDueTimer = 1;
const wchar_t kClassName[] = L"ZqSchedulerWindow";
// A blocked wait looks at the queue at least this often, so the system never
// takes the windows for hung (it does after 5 s without a look).
constexpr DWORD kKeepAliveMs = 100;
// A blocking call shorter than this never shows the busy cursor.
constexpr ULONGLONG kBusyCursorAfterMs = 100;

// True when the mouse pointer is over a window of this thread (the only place
// where the thread may set the cursor shape).
bool pointerOverOwnWindow() {
  POINT at;
  if (!GetCursorPos(&at)) return false;
  HWND under = WindowFromPoint(at);
  return under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}

}  // namespace

WinScheduler::WinScheduler() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WinScheduler::windowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);  // a second scheduler finds the class registered
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

WinScheduler::~WinScheduler() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

std::int64_t WinScheduler::nowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

std::int64_t WinScheduler::localTimeMs() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME ft;
  SystemTimeToFileTime(&local, &ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // 100 ns units since 1601 to milliseconds since 1970.
  return static_cast<std::int64_t>(t.QuadPart / 10000) - 11644473600000LL;
}

Scheduler::Token WinScheduler::schedule(std::int64_t dueMs, std::function<void()> fn) {
  const Token token = next_++;
  queue_.emplace(std::make_pair(dueMs, token), std::move(fn));
  due_.emplace(token, dueMs);
  rearm();
  return token;
}

void WinScheduler::cancel(Token token) {
  auto it = due_.find(token);
  if (it == due_.end()) return;
  queue_.erase(std::make_pair(it->second, token));
  due_.erase(it);
  rearm();
}

void WinScheduler::post(std::function<void()> fn) {
  {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
  }
  PostMessageW(window_, kPostedWork, 0, 0);
}

void WinScheduler::rearm() {
  if (queue_.empty()) {
    KillTimer(window_, kDueTimer);
    return;
  }
  const std::int64_t wait = std::clamp<std::int64_t>(queue_.begin()->first.first - nowMs(), USER_TIMER_MINIMUM, 0x7FFFFFFF);
  SetTimer(window_, kDueTimer, static_cast<UINT>(wait), nullptr);
}

void WinScheduler::runDue() {
  // One entry at a time: an entry may schedule, cancel or pump messages itself.
  while (!queue_.empty() && queue_.begin()->first.first <= nowMs()) {
    auto it = queue_.begin();
    std::function<void()> fn = std::move(it->second);
    due_.erase(it->first.second);
    queue_.erase(it);
    if (fn) fn();
  }
  rearm();
}

void WinScheduler::runPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postMutex_);
    work.swap(posted_);
  }
  for (auto& fn : work)
    if (fn) fn();
}

void WinScheduler::dispatch(MSG& msg) {
  if (dialogKeys_ && dialogKeys_(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void WinScheduler::processMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminating_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      PostQuitMessage(exitCode_);  // the outer loop sees it too
      break;
    }
    dispatch(msg);
  }
  // Timers are due by the tick count, not only when WM_TIMER has been generated.
  runDue();
}

void WinScheduler::waitForWork(std::int64_t untilMs) {
  std::int64_t until = untilMs;
  if (!queue_.empty()) until = std::min(until, queue_.begin()->first.first);
  const std::int64_t left = until - nowMs();
  if (left <= 0) return;
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<std::int64_t>(left, 0x7FFFFFFF)), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}

void WinScheduler::runBlocking(const std::function<void()>& call) {
  if (blocking_ || GetCurrentThreadId() != thread_) {
    call();
    return;
  }
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!done) {
    logWarn("blocking call: no event to wait on (error " + std::to_string(GetLastError()) +
            "); the call runs on the window's thread");
    call();
    return;
  }
  BlockingCallThread worker(call, [done] { SetEvent(done); });
  blocking_ = true;
  const ULONGLONG started = GetTickCount64();
  bool busy = false;
  HCURSOR before = nullptr;
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &done, kKeepAliveMs, QS_PAINT | QS_SENDMESSAGE, 0);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_FAILED) {
      WaitForSingleObject(done, INFINITE);  // cannot wait for messages: wait as a plain block
      break;
    }
    answerSentAndPaint();
    // The busy cursor wherever the pointer comes over one of the windows.
    if (GetTickCount64() - started >= kBusyCursorAfterMs && pointerOverOwnWindow()) {
      HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      if (!busy) before = previous;
      busy = true;
    }
  }
  blocking_ = false;
  if (busy && pointerOverOwnWindow()) SetCursor(before);
  struct CloseWhenJoined {
    HANDLE event;
    ~CloseWhenJoined() { CloseHandle(event); }
  } closing{done};
  worker.join();
}

void WinScheduler::answerSentAndPaint() {
  MSG msg;
  // Looking at the queue answers the messages other threads and the system sent
  // (and tells the system the thread is alive); it removes nothing.
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  // Paint what needs painting; a window that never validates stops the round.
  for (int i = 0; i < 256 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT); ++i)
    DispatchMessageW(&msg);
}

int WinScheduler::run() {
  MSG msg;
  while (!terminating_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminating_ = true;
      if (got == 0) exitCode_ = static_cast<int>(msg.wParam);
      break;
    }
    dispatch(msg);
  }
  return exitCode_;
}

void WinScheduler::quit(int code) {
  exitCode_ = code;
  PostQuitMessage(code);
}

LRESULT CALLBACK WinScheduler::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<WinScheduler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    if (msg == WM_TIMER && wp == kDueTimer) {
      self->runDue();
      return 0;
    }
    if (msg == kPostedWork) {
      self->runPosted();
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace zq::winui
