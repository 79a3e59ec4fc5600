#include "platform/win32/win32_instance_claim.h"

#include <windows.h>

#include "platform/diag_log.h"

namespace zq::win32 {

unsigned showYourselfMessage() {
  static const UINT message = RegisterWindowMessageW(kShowYourselfMessage);
  return message;
}

Win32InstanceClaim::Win32InstanceClaim(std::wstring mainWindowClass, const wchar_t* mutexName)
    : mainWindowClass_(std::move(mainWindowClass)) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName);
  const DWORD error = GetLastError();
  if (!mutex) {
    // Another user's mutex this process may not open counts as taken.
    if (error == ERROR_ACCESS_DENIED) return;
    logWarn("one client at a time: the mutex cannot be made (error " + std::to_string(error) + "); starting anyway");
    held_ = true;
    return;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return;
  }
  mutex_ = mutex;
  held_ = true;
}

Win32InstanceClaim::~Win32InstanceClaim() {
  if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool Win32InstanceClaim::bringHolderForward() {
  if (held_) return false;
  HWND window = FindWindowW(mainWindowClass_.c_str(), nullptr);
  if (!window) {
    logInfo("one client at a time: the running client's window is not on this desktop");
    return false;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The running client may take the foreground from this process.
  AllowSetForegroundWindow(pid ? pid : ASFW_ANY);
  if (!PostMessageW(window, showYourselfMessage(), 0, 0)) {
    logWarn("one client at a time: the running client's window does not take messages (error " +
            std::to_string(GetLastError()) + ")");
    return false;
  }
  return true;
}

}  // namespace zq::win32
