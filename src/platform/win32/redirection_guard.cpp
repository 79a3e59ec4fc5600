/*
 * Turns on the mitigation that enforces redirection trust by calling SetProcessMitigationPolicy,
 * looked up in kernel32 at run time so the program still starts where the call is missing. Each
 * failure returns on=false with a short reason text.
 */
#include "platform/win32/redirection_guard.h"

#include <windows.h>

#include <string>

namespace zq::win32 {

namespace {

// From the Windows SDK's winnt.h, which older mingw-w64 headers lack.
constexpr int kProcessRedirectionTrustPolicy = 16;
struct RedirectionTrustPolicy {
  DWORD flags;  // bit 0 EnforceRedirectionTrust, bit 1 AuditRedirectionTrust
};
constexpr DWORD kEnforceRedirectionTrust = 0x1;

using SetPolicy = BOOL(WINAPI*)(int policy, PVOID buffer, SIZE_T length);

}  // namespace

RedirectionGuardResult enforceRedirectionTrust() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto set = kernel ? reinterpret_cast<SetPolicy>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessMitigationPolicy")))
                          : nullptr;
  if (!set) return {false, "SetProcessMitigationPolicy missing"};
  // Only the enforce bit is set; the audit bit stays clear.
  RedirectionTrustPolicy policy{kEnforceRedirectionTrust};
  if (!set(kProcessRedirectionTrustPolicy, &policy, sizeof(policy)))
    return {false, "refused (" + std::to_string(GetLastError()) + ")"};
  return {true, {}};
}

}  // namespace zq::win32
