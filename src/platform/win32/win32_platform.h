#pragma once
// The real Windows machine: every seam of Platform backed by the Windows API,
// owned here. `http` stays null: on Windows the client uses the same libcurl
// client as elsewhere, which the program entry creates and puts in.
#include <memory>

#include "platform/platform.h"
#include "platform/scheduler.h"

namespace zq::win32 {

class Win32SystemEvents;

class Win32Backend {
 public:
  // Construct on the user-interface thread: `ui` receives the dial
  // notifications (see Win32RasApi) and the hotkey window belongs to the
  // constructing thread (see Win32HotKeys).
  explicit Win32Backend(Scheduler& ui);
  ~Win32Backend();
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  // The seams, valid while this object lives.
  Platform& platform() { return platform_; }
  // The same object as platform().systemEvents, for the main window to
  // forward its power and clock messages to.
  Win32SystemEvents& systemEvents();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  Platform platform_;
};

std::unique_ptr<Win32Backend> makeWin32Backend(Scheduler& ui);

}  // namespace zq::win32
