// IP Helper's headers want winsock2.h before windows.h, which the class's header includes.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include "platform/win32/win32_system_events.h"

#include <cstring>
#include <string>

#include "platform/diag_log.h"
#include "platform/win32/event_relay.h"
#include "platform/win32/system_library.h"

namespace zq::win32 {

namespace {

// Windows Vista and later; looked up once for the process.
struct ChangeNotifyFunctions {
  bool complete = false;
  decltype(&::NotifyRouteChange2) notifyRouteChange2 = nullptr;
  decltype(&::NotifyIpInterfaceChange) notifyIpInterfaceChange = nullptr;
  decltype(&::CancelMibChangeNotify2) cancelMibChangeNotify2 = nullptr;

  bool resolveFrom(const SystemLibrary& library) {
    const bool route = library.resolve("NotifyRouteChange2", notifyRouteChange2);
    const bool interfaces = library.resolve("NotifyIpInterfaceChange", notifyIpInterfaceChange);
    const bool cancel = library.resolve("CancelMibChangeNotify2", cancelMibChangeNotify2);
    return route && interfaces && cancel;
  }
};

const ChangeNotifyFunctions& changeNotify() { return systemFunctions<ChangeNotifyFunctions>(L"iphlpapi.dll"); }

// Windows Vista and later; looked up once for the process.
struct PowerSettingFunctions {
  bool complete = false;
  HPOWERNOTIFY(WINAPI* registerPowerSettingNotification)(HANDLE, LPCGUID, DWORD) = nullptr;
  BOOL(WINAPI* unregisterPowerSettingNotification)(HPOWERNOTIFY) = nullptr;

  bool resolveFrom(const SystemLibrary& library) {
    const bool reg = library.resolve("RegisterPowerSettingNotification", registerPowerSettingNotification);
    const bool unreg = library.resolve("UnregisterPowerSettingNotification", unregisterPowerSettingNotification);
    return reg && unreg;
  }
};

const PowerSettingFunctions& powerSettings() { return systemFunctions<PowerSettingFunctions>(L"user32.dll"); }

// GUID_CONSOLE_DISPLAY_STATE: 0 off, 1 on, 2 dimmed (Windows 8 and later).
constexpr GUID kConsoleDisplayState{0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// The callbacks only hand the change on. The first call that registration
// may make (MibInitialNotification) reports no change and is not asked for.
VOID WINAPI onRouteChange(PVOID context, PMIB_IPFORWARD_ROW2, MIB_NOTIFICATION_TYPE type) {
  if (type != MibInitialNotification) static_cast<EventRelay*>(context)->deliver(SystemEvent::NetworkChanged);
}

VOID WINAPI onInterfaceChange(PVOID context, PMIB_IPINTERFACE_ROW, MIB_NOTIFICATION_TYPE type) {
  if (type != MibInitialNotification) static_cast<EventRelay*>(context)->deliver(SystemEvent::NetworkChanged);
}

void addMissing(std::string& missing, const std::string& what) {
  if (!missing.empty()) missing += ", ";
  missing += what;
}

}  // namespace

Win32SystemEvents::Win32SystemEvents() : relay_(new EventRelay) {}

Win32SystemEvents::~Win32SystemEvents() {
  unsubscribe();
  // A registration whose cancel failed may still call back into the relay.
  if (callbacksMayOutlive_)
    logWarn("system events: a change notification that could not be cancelled may still call back: its relay is kept");
  else delete relay_;
}

SystemEventSupport Win32SystemEvents::subscribe(std::function<void(SystemEvent)> notify) {
  unsubscribe();
  relay_->open(std::move(notify));
  SystemEventSupport support;

  const ChangeNotifyFunctions& fn = changeNotify();
  if (!fn.cancelMibChangeNotify2) {
    // A registration that cannot be cancelled would call back after its owner is gone.
    addMissing(support.missing, "CancelMibChangeNotify2 (not in iphlpapi.dll)");
  } else {
    // No initial notification: registering is not a change. Windows may call
    // back before the call returns (the relay is open already). Both
    // families: an IPv6 default route or interface coming back matters too.
    if (!fn.notifyRouteChange2) {
      addMissing(support.missing, "NotifyRouteChange2 (not in iphlpapi.dll)");
    } else {
      routeNotification_ = nullptr;
      const DWORD rc = fn.notifyRouteChange2(AF_UNSPEC, &onRouteChange, relay_, FALSE, &routeNotification_);
      if (!registered(rc, routeNotification_)) addMissing(support.missing, "NotifyRouteChange2 " + failure(rc));
    }
    if (!fn.notifyIpInterfaceChange) {
      addMissing(support.missing, "NotifyIpInterfaceChange (not in iphlpapi.dll)");
    } else {
      interfaceNotification_ = nullptr;
      const DWORD rc =
          fn.notifyIpInterfaceChange(AF_UNSPEC, &onInterfaceChange, relay_, FALSE, &interfaceNotification_);
      if (!registered(rc, interfaceNotification_))
        addMissing(support.missing, "NotifyIpInterfaceChange " + failure(rc));
    }
  }
  support.networkChanges = routeNotification_ && interfaceNotification_;

  support.powerEvents = window_ != nullptr;
  if (!window_) addMissing(support.missing, "WM_POWERBROADCAST and WM_TIMECHANGE (no window forwards them)");
  else registerDisplayState(support.missing);
  support.displayEvents = displayNotification_ != nullptr;
  return support;
}

bool Win32SystemEvents::registered(unsigned long rc, HANDLE& handle) {
  if (rc == NO_ERROR && handle) return true;
  // Success without a handle (Wine's stubs answer so): nothing to cancel it
  // with, so whether Windows might still call back cannot be ruled out; the
  // relay is kept for the process.
  if (rc == NO_ERROR) callbacksMayOutlive_ = true;
  handle = nullptr;
  return false;
}

std::string Win32SystemEvents::failure(unsigned long rc) {
  return rc == NO_ERROR ? "(answered success without a handle)" : "(error " + std::to_string(rc) + ")";
}

void Win32SystemEvents::registerDisplayState(std::string& missing) {
  unregisterDisplayState();
  const PowerSettingFunctions& fn = powerSettings();
  if (!fn.complete) {
    addMissing(missing, "RegisterPowerSettingNotification (not in user32.dll)");
    return;
  }
  // Windows answers at once with the display's current state: not a change.
  displayState_ = -1;
  displayNotification_ =
      fn.registerPowerSettingNotification(window_, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  if (!displayNotification_)
    addMissing(missing, "RegisterPowerSettingNotification GUID_CONSOLE_DISPLAY_STATE (error " +
                            std::to_string(GetLastError()) + ")");
}

void Win32SystemEvents::unregisterDisplayState() {
  if (!displayNotification_) return;
  if (!powerSettings().unregisterPowerSettingNotification(displayNotification_))
    logWarn("system events: UnregisterPowerSettingNotification failed (error " + std::to_string(GetLastError()) + ")");
  displayNotification_ = nullptr;
}

void Win32SystemEvents::unsubscribe() {
  // First the relay: once closed, a callback still running or still to come
  // reaches no one. Then the cancels, holding nothing a callback waits for
  // (CancelMibChangeNotify2 waits for callbacks in progress; called while one
  // of them waits for this thread, it would never return).
  relay_->close();
  cancelRegistrations();
  unregisterDisplayState();
}

void Win32SystemEvents::cancelRegistrations() {
  for (HANDLE* handle : {&routeNotification_, &interfaceNotification_}) {
    if (!*handle) continue;
    const DWORD rc = changeNotify().cancelMibChangeNotify2(*handle);
    if (rc != NO_ERROR) {
      callbacksMayOutlive_ = true;
      logWarn("system events: CancelMibChangeNotify2 failed (error " + std::to_string(rc) + ")");
    }
    *handle = nullptr;
  }
}

void Win32SystemEvents::attachWindow(HWND window) {
  // The registration names the window: it ends with it.
  if (window != window_) unregisterDisplayState();
  window_ = window;
}

bool Win32SystemEvents::onWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_POWERBROADCAST:
      onPowerBroadcast(wParam, lParam);
      return true;
    case WM_TIMECHANGE:
      relay_->deliver(SystemEvent::ClockChanged);
      return true;
    default:
      return false;
  }
}

void Win32SystemEvents::onPowerBroadcast(WPARAM event, LPARAM data) {
  switch (event) {
    case PBT_POWERSETTINGCHANGE: {
      const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(data);
      if (setting && IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) && setting->DataLength >= sizeof(DWORD)) {
        DWORD state = 0;
        std::memcpy(&state, setting->Data, sizeof state);
        onDisplayState(state);
      }
      break;
    }
    case PBT_APMSUSPEND:
      resumeReported_ = false;
      relay_->deliver(SystemEvent::Suspending);
      break;
    case PBT_APMRESUMEAUTOMATIC:
      // Sent at every resume, first.
      resumeReported_ = true;
      relay_->deliver(SystemEvent::Resumed);
      break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMECRITICAL:
      // PBT_APMRESUMESUSPEND follows PBT_APMRESUMEAUTOMATIC when a user is
      // present: the same resume. Reported only when nothing was.
      if (!resumeReported_) {
        resumeReported_ = true;
        relay_->deliver(SystemEvent::Resumed);
      }
      break;
    default:
      break;  // battery and other power-setting changes: nothing to act on
  }
}

void Win32SystemEvents::onDisplayState(unsigned long state) {
  const int previous = displayState_;
  displayState_ = static_cast<int>(state);
  // On or dimmed after off: the computer may have slept in S0.
  if (state == 0 && previous != 0) relay_->deliver(SystemEvent::DisplayOff);
  else if (state != 0 && previous == 0) relay_->deliver(SystemEvent::DisplayOn);
}

}  // namespace zq::win32
