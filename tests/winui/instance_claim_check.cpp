// The one-client claim of the Windows client: the mutex in the private
// namespace (the global mutex where there is none, as under Wine), the message
// a later start posts to the running client's main window, and a squatter on
// the old global name that must not keep the client from starting.
#include <windows.h>

#include <cstdio>
#include <optional>

#include "check.h"
#include "platform/win32/win32_instance_claim.h"

using namespace zq;

namespace {
// Names of the checks' own, so that a client running here does not interfere.
constexpr win32::InstanceClaimNames kCheckNames{L"zelqondtsoftclient.check", L"zelqondtsoftclient.check",
                                                L"instance", L"Global\\zelqondtsoftclient.check"};
}  // namespace

CHECK_GROUP("one client at a time: the claim and the show message") {
  const win32::InstanceClaimNames& name = kCheckNames;
  std::optional<win32::Win32InstanceClaim> first;
  first.emplace(L"ZqClaimCheckWindow", name);
  CHECK(first->held());
  CHECK_NOTE(first->privateNamespace() || wincheck::underWine(), "the claim fell back to the global mutex on Windows");
  {
    win32::Win32InstanceClaim second(L"ZqClaimCheckWindow", name);
    CHECK(!second.held());
    CHECK_NOTE(!second.bringHolderForward(), "no window of the class yet");
  }
  // The holder's main window gets the registered message.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZqClaimCheckWindow";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"ZqClaimCheckWindow", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
  CHECK(window != nullptr);
  {
    win32::Win32InstanceClaim second(L"ZqClaimCheckWindow", name);
    CHECK(second.bringHolderForward());
  }
  MSG msg;
  const bool posted = PeekMessageW(&msg, window, win32::showYourselfMessage(), win32::showYourselfMessage(), PM_REMOVE);
  CHECK(posted);
  DestroyWindow(window);
  // Free again once its holder is gone.
  first.reset();
  win32::Win32InstanceClaim again(L"ZqClaimCheckWindow", name);
  CHECK(again.held());
}

CHECK_GROUP("one client at a time: a mutex of the old global name made first") {
  HANDLE squatter = CreateMutexW(nullptr, FALSE, kCheckNames.fallbackMutex);
  CHECK(squatter != nullptr);
  {
    win32::Win32InstanceClaim claim(L"ZqClaimCheckWindow", kCheckNames);
    if (claim.privateNamespace()) {
      CHECK_NOTE(claim.held(), "the squatter's global mutex kept the claim from being taken");
      win32::Win32InstanceClaim second(L"ZqClaimCheckWindow", kCheckNames);
      CHECK(!second.held());
    } else {
      // Wine 8 has no private namespaces (CreateBoundaryDescriptorW is a stub):
      // the claim is the global mutex there, which the squatter holds.
      CHECK_NOTE(wincheck::underWine(), "private namespaces are missing outside Wine");
      std::printf("  (no private namespaces here: the claim is the global mutex; squatting not checked)\n");
    }
  }
  CloseHandle(squatter);
}
