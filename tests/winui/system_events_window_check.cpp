// Power and clock broadcasts reach a top-level window, as the main window
// forwards them to the system events, and not a message-only window (which is
// why the main window, not the scheduler's window, forwards them).
#include <windows.h>

#include <vector>

#include "check.h"
#include "platform/win32/win32_system_events.h"

using namespace zq;

namespace {

// The events object that topLevelProc hands power and clock messages to. While it is null, those
// messages fall through to DefWindowProcW.
win32::Win32SystemEvents* forwardTo = nullptr;
int messageOnlyGotBroadcast = 0;

// The message counts as handled only when onWindowMessage returns true. WM_POWERBROADCAST then
// answers TRUE, which grants a PBT_APMQUERYSUSPEND; WM_TIMECHANGE answers 0.
LRESULT CALLBACK topLevelProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg == WM_POWERBROADCAST || msg == WM_TIMECHANGE) && forwardTo && forwardTo->onWindowMessage(msg, wp, lp))
    return msg == WM_POWERBROADCAST ? TRUE : 0;
  return DefWindowProcW(w, msg, wp, lp);
}

// Counts every power or clock message that reaches the message-only window; the check expects
// none.
LRESULT CALLBACK messageOnlyProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_POWERBROADCAST || msg == WM_TIMECHANGE) ++messageOnlyGotBroadcast;
  return DefWindowProcW(w, msg, wp, lp);
}

// With HWND_MESSAGE as the parent, this creates a message-only window with no style. With no
// parent, it creates an overlapped top-level window that is never shown.
HWND makeWindow(const wchar_t* className, WNDPROC proc, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowW(className, L"system events check", parent ? 0 : WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, parent,
                       nullptr, wc.hInstance, nullptr);
}

// A message sent to a window of the calling thread runs its procedure directly, so got is filled
// before this returns. SMTO_ABORTIFHUNG and 2000 ms keep a hung window elsewhere from stalling the
// check.
void broadcast(UINT msg, WPARAM wp) {
  SendMessageTimeoutW(HWND_BROADCAST, msg, wp, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
}

}  // namespace

CHECK_GROUP("system events: broadcasts reach the top-level window only") {
  win32::Win32SystemEvents events;
  std::vector<SystemEvent> got;
  HWND top = makeWindow(L"ZqSystemEventsTop", topLevelProc, nullptr);
  HWND messageOnly = makeWindow(L"ZqSystemEventsMessageOnly", messageOnlyProc, HWND_MESSAGE);
  CHECK(top && messageOnly);
  forwardTo = &events;
  events.attachWindow(top);
  // NetworkChanged events are dropped, since they can arrive during the check from outside it.
  CHECK(events.subscribe([&](SystemEvent e) {
                if (e != SystemEvent::NetworkChanged) got.push_back(e);
              }).powerEvents);

  broadcast(WM_POWERBROADCAST, PBT_APMSUSPEND);
  broadcast(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
  broadcast(WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);
  broadcast(WM_TIMECHANGE, 0);
  // The two resume broadcasts are expected to give a single Resumed event.
  const std::vector<SystemEvent> expected{SystemEvent::Suspending, SystemEvent::Resumed, SystemEvent::ClockChanged};
  CHECK(got == expected);
  CHECK(messageOnlyGotBroadcast == 0);
  // Asked whether it may sleep, the window never says no.
  CHECK(SendMessageW(top, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0) == TRUE);

  // forwardTo is cleared before the windows are destroyed, so no late message reaches the detached
  // events object.
  events.unsubscribe();
  forwardTo = nullptr;
  events.attachWindow(nullptr);
  DestroyWindow(messageOnly);
  DestroyWindow(top);
}
