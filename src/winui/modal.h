#pragma once
// Running a window modally on the scheduler's pump: the owner is disabled, the
// pump runs until `finished` answers true or the application is terminating,
// then the owner is enabled again and activated.
#include <windows.h>

#include <functional>

#include "platform/scheduler.h"

namespace zq::winui {

inline void runModal(Scheduler& scheduler, HWND window, HWND owner, const std::function<bool()>& finished) {
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  while (!finished() && IsWindow(window) && !scheduler.terminating()) {
    scheduler.waitForWork(scheduler.nowMs() + 250);
    scheduler.processMessages();
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
  }
  if (IsWindow(window)) ShowWindow(window, SW_HIDE);
}

}  // namespace zq::winui
