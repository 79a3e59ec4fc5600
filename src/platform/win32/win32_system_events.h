#pragma once
// The changes Windows makes by itself, as SystemEvents:
// - the routing table and the interfaces, IPv4 and IPv6: NotifyRouteChange2
//   and NotifyIpInterfaceChange (AF_UNSPEC), resolved at run time from the
//   system folder's iphlpapi.dll, so a router advertisement that brings an
//   IPv6 default route back, or an IPv6 interface coming up, is a change as
//   well. Windows calls back on threads of its own; the callbacks only hand
//   the event to `notify`.
// - sleep, resume and the wall clock: WM_POWERBROADCAST and WM_TIMECHANGE,
//   which Windows sends to top-level windows only (a message-only window gets
//   no broadcasts). The window procedure of the program's main window passes
//   them to onWindowMessage().
// - the display going off and on: GUID_CONSOLE_DISPLAY_STATE, registered for
//   that window with RegisterPowerSettingNotification (resolved at run time
//   from user32.dll; Windows 8 and later send it), reported through the same
//   WM_POWERBROADCAST (PBT_POWERSETTINGCHANGE). A computer that sleeps in S0
//   (Modern Standby) may send no resume, only the display's state.
#include <windows.h>

#include <string>

#include "platform/system_events.h"

namespace zq::win32 {

class EventRelay;

class Win32SystemEvents final : public SystemEvents {
 public:
  Win32SystemEvents();
  ~Win32SystemEvents() override;  // unsubscribes
  Win32SystemEvents(const Win32SystemEvents&) = delete;
  Win32SystemEvents& operator=(const Win32SystemEvents&) = delete;

  // A second subscribe replaces the first subscriber. Network changes are
  // reported when both registrations took; otherwise `missing` names what did
  // not (a registration that took stays: its events are harmless extras).
  SystemEventSupport subscribe(std::function<void(SystemEvent)> notify) override;
  // Cancels the registrations. No call of `notify` starts after it returns.
  // Call it on the thread that subscribed, never from inside `notify`.
  void unsubscribe() override;

  // A top-level window forwards its WM_POWERBROADCAST and WM_TIMECHANGE from
  // now on: subscriptions report power events, and register the display's
  // state for it. Null when it is gone (a registration for it ends).
  void attachWindow(HWND window);
  // From that window's procedure, on its thread. True when the message is
  // one of the two (the window then answers TRUE to WM_POWERBROADCAST and 0
  // to WM_TIMECHANGE, as their documentation asks).
  bool onWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void onPowerBroadcast(WPARAM event, LPARAM data);
  void onDisplayState(unsigned long state);
  // Registers GUID_CONSOLE_DISPLAY_STATE for the window; adds to `missing` what did not take.
  void registerDisplayState(std::string& missing);
  void unregisterDisplayState();
  void cancelRegistrations();
  // True when a registration's answer `rc` gave a handle to cancel it with.
  bool registered(unsigned long rc, HANDLE& handle);
  static std::string failure(unsigned long rc);

  // Shared with Windows' callback threads: deleted only when every
  // registration it served was cancelled, else kept for the process
  // (callbacksMayOutlive_).
  EventRelay* relay_;
  HANDLE routeNotification_ = nullptr;
  HANDLE interfaceNotification_ = nullptr;
  bool callbacksMayOutlive_ = false;
  HWND window_ = nullptr;
  // A Resumed was delivered since the last PBT_APMSUSPEND: Windows sends
  // PBT_APMRESUMEAUTOMATIC at every resume and PBT_APMRESUMESUSPEND after it
  // when a user is present; one resume is one Resumed.
  bool resumeReported_ = false;
  HANDLE displayNotification_ = nullptr;  // the HPOWERNOTIFY of the display's state
  // The display's last state: 0 off, 1 on, 2 dimmed; -1 before the first
  // report (Windows reports the current state when the registration takes).
  int displayState_ = -1;
};

}  // namespace zq::win32
