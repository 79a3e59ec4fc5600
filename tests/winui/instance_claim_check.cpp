// The one-client claim of the Windows client: the global mutex, and the
// message a later start posts to the running client's main window.
#include <windows.h>

#include <optional>

#include "check.h"
#include "platform/win32/win32_instance_claim.h"

using namespace zq;

CHECK_GROUP("one client at a time: the global mutex and the show message") {
  const wchar_t* name = L"Global\\zelqondtsoftclient.check";
  std::optional<win32::Win32InstanceClaim> first;
  first.emplace(L"ZqClaimCheckWindow", name);
  CHECK(first->held());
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
