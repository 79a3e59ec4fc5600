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
  const std::wstring privateMutex = std::wstring(names.namespacePrefix) + L"\\" + names.mutex;
  for (int round = 0; !held_; ++round) {
    const NamespaceEntry space = enterNamespace(names, &attributes);
    if (held_) break;  // the namespace could not be settled: starting anyway
    const MutexEntry mutex = space == NamespaceEntry::None ? takeMutex(names.fallbackMutex, nullptr)
                                                           : takeMutex(privateMutex.c_str(), &attributes);
    const ClaimStep step = nextClaimStep(space, mutex, round);
    if (step == ClaimStep::Leave) break;
    if (step == ClaimStep::StartOver) {
      logInfo("one client at a time: the namespace was another client's and its mutex new; that client may have "
              "just ended, starting over (round " + std::to_string(round + 1) + ")");
      release();
      continue;
    }
    if (step == ClaimStep::HoldAnyway && mutex == MutexEntry::New)
      logWarn("one client at a time: the namespace was another client's in every round; taking the claim");
    held_ = true;
  }
  LocalFree(attributes.lpSecurityDescriptor);
}

NamespaceEntry Win32InstanceClaim::enterNamespace(const InstanceClaimNames& names, void* securityAttributes) {
  HANDLE boundary = CreateBoundaryDescriptorW(names.boundary, 0);
  if (!boundary) {
    logInfo("one client at a time: no private namespaces here (" + errorText(GetLastError()) +
            "); the global mutex instead");
    return NamespaceEntry::None;
  }
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD adminsSize = sizeof admins;
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize) ||
      !AddSIDToBoundaryDescriptor(&boundary, admins)) {
    logWarn("one client at a time: the boundary cannot be made (" + errorText(GetLastError()) + "); starting anyway");
    DeleteBoundaryDescriptor(boundary);
    held_ = true;
    return NamespaceEntry::None;
  }
  HANDLE space = nullptr;
  bool created = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < kNamespaceAttempts && !space; ++attempt) {
    space = CreatePrivateNamespaceW(static_cast<SECURITY_ATTRIBUTES*>(securityAttributes), boundary,
                                    names.namespacePrefix);
    if (space) {
      created = true;
      break;
    }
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
    return NamespaceEntry::None;
  }
  namespace_ = space;
  return created ? NamespaceEntry::Created : NamespaceEntry::Opened;
}

MutexEntry Win32InstanceClaim::takeMutex(const wchar_t* name, void* securityAttributes) {
  HANDLE mutex = CreateMutexW(static_cast<SECURITY_ATTRIBUTES*>(securityAttributes), FALSE, name);
  const DWORD error = GetLastError();
  if (!mutex) {
    // A mutex this process may not open is another client's.
    if (error == ERROR_ACCESS_DENIED) return MutexEntry::Denied;
    logWarn("one client at a time: the mutex cannot be made (" + errorText(error) + "); starting anyway");
    return MutexEntry::Failed;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return MutexEntry::Existing;
  }
  mutex_ = mutex;
  return MutexEntry::New;
}

void Win32InstanceClaim::release() {
  if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
  // Without PRIVATE_NAMESPACE_FLAG_DESTROY: a later start may still open it.
  if (namespace_) ClosePrivateNamespace(static_cast<HANDLE>(namespace_), 0);
  mutex_ = namespace_ = nullptr;
}

Win32InstanceClaim::~Win32InstanceClaim() { release(); }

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
