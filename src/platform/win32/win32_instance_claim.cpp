#include "platform/win32/win32_instance_claim.h"

#include <windows.h>
#include <sddl.h>

#include "platform/diag_log.h"

namespace zq::win32 {

namespace {

// Only Administrators and SYSTEM may open the namespace and the mutex (P: no
// inherited entries). Without it anyone could open a namespace an
// administrator made, which the documented contract allows by default.
constexpr const wchar_t* kAdminsOnly = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";
// A namespace another client made can vanish between the create that finds it
// and the open (that client ending): try again a few times.
constexpr int kNamespaceAttempts = 3;

std::string errorText(DWORD error) { return "error " + std::to_string(error); }

}  // namespace

unsigned showYourselfMessage() {
  static const UINT message = RegisterWindowMessageW(kShowYourselfMessage);
  return message;
}

Win32InstanceClaim::Win32InstanceClaim(std::wstring mainWindowClass, const InstanceClaimNames& names)
    : mainWindowClass_(std::move(mainWindowClass)) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdminsOnly, SDDL_REVISION_1,
                                                            &attributes.lpSecurityDescriptor, nullptr)) {
    logWarn("one client at a time: no security descriptor (" + errorText(GetLastError()) + "); starting anyway");
    held_ = true;
    return;
  }
  if (enterNamespace(names, &attributes)) {
    const std::wstring mutexName = std::wstring(names.namespacePrefix) + L"\\" + names.mutex;
    takeMutex(mutexName.c_str(), &attributes);
  } else if (!held_) {
    takeMutex(names.fallbackMutex, nullptr);
  }
  LocalFree(attributes.lpSecurityDescriptor);
}

bool Win32InstanceClaim::enterNamespace(const InstanceClaimNames& names, void* securityAttributes) {
  HANDLE boundary = CreateBoundaryDescriptorW(names.boundary, 0);
  if (!boundary) {
    logInfo("one client at a time: no private namespaces here (" + errorText(GetLastError()) +
            "); the global mutex instead");
    return false;
  }
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD adminsSize = sizeof admins;
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize) ||
      !AddSIDToBoundaryDescriptor(&boundary, admins)) {
    logWarn("one client at a time: the boundary cannot be made (" + errorText(GetLastError()) + "); starting anyway");
    DeleteBoundaryDescriptor(boundary);
    held_ = true;
    return false;
  }
  HANDLE space = nullptr;
  DWORD error = 0;
  for (int attempt = 0; attempt < kNamespaceAttempts && !space; ++attempt) {
    space = CreatePrivateNamespaceW(static_cast<SECURITY_ATTRIBUTES*>(securityAttributes), boundary,
                                    names.namespacePrefix);
    if (space) break;
    error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) break;
    space = OpenPrivateNamespaceW(boundary, names.namespacePrefix);
    if (!space) error = GetLastError();
  }
  DeleteBoundaryDescriptor(boundary);
  if (!space) {
    // Not elevated (outside the boundary), or a race lost three times: no one
    // without administrator rights can cause either, and refusing to start
    // would be worse than a second client.
    logWarn("one client at a time: the private namespace cannot be made or opened (" + errorText(error) +
            "); starting anyway");
    held_ = true;
    return false;
  }
  namespace_ = space;
  return true;
}

void Win32InstanceClaim::takeMutex(const wchar_t* name, void* securityAttributes) {
  HANDLE mutex = CreateMutexW(static_cast<SECURITY_ATTRIBUTES*>(securityAttributes), FALSE, name);
  const DWORD error = GetLastError();
  if (!mutex) {
    // A mutex this process may not open is another client's.
    if (error == ERROR_ACCESS_DENIED) return;
    logWarn("one client at a time: the mutex cannot be made (" + errorText(error) + "); starting anyway");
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
  // Without PRIVATE_NAMESPACE_FLAG_DESTROY: a later start may still open it.
  if (namespace_) ClosePrivateNamespace(static_cast<HANDLE>(namespace_), 0);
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
