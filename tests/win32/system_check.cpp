// Hotkey delivery, process command lines, shell file deletion, and a report of
// the service manager and URL cache answers.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "check.h"
#include "platform/win32/win32_browser_data.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_system_services.h"
#include "platform/win32/wide_text.h"

using namespace zq;

namespace {

// Empties this thread's message queue without blocking, dispatching each message to its window
// procedure, and returns once the queue is empty.
void pumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

CHECK_GROUP("hotkeys: WM_HOTKEY reaches the handler on this thread") {
  win32::Win32HotKeys hotKeys;
  std::vector<int> pressed;
  hotKeys.setHandler([&pressed](int id) { pressed.push_back(id); });
  const int id = 0x1234;
  const bool registered = hotKeys.registerHotKey(id, 0, kVkF12);
  std::printf("  RegisterHotKey(F12) = %d\n", registered ? 1 : 0);
  // Windows may keep F12 for a debugger; Wine grants it.
  if (wincheck::underWine()) CHECK(registered);

  // HWND_MESSAGE limits the search to message-only windows. The class name must match the one
  // Win32HotKeys registers.
  HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"ZelqonHotKeyWindow", nullptr);
  CHECK(window != nullptr);
  if (window) {
    // A posted WM_HOTKEY tests delivery whether or not the registration succeeded. wParam carries
    // the id; in lParam the low word holds the modifiers and the high word the key.
    PostMessageW(window, WM_HOTKEY, id, MAKELPARAM(0, kVkF12));
    // A posted message only reaches the handler once this thread dispatches it.
    pumpMessages();
  }
  CHECK(pressed == std::vector<int>{id});
  if (registered) CHECK(hotKeys.unregisterHotKey(id));
  // Unregistering an id that was never registered returns false.
  CHECK(!hotKeys.unregisterHotKey(0x4321));
}

CHECK_GROUP("processes: snapshot and our own command line") {
  win32::Win32ProcessControl processes;
  const auto all = processes.snapshot();
  bool self = false;
  // The check compares the executable's file name, so renaming the test binary breaks it.
  for (const auto& p : all) self = self || (p.pid == GetCurrentProcessId() && p.exeName == "zq_win32_checks.exe");
  CHECK(self);
  const auto line = processes.commandLine(GetCurrentProcessId());
  CHECK(line.has_value());
  if (line) {
    CHECK_NOTE(line->find("zq_win32_checks") != std::string::npos, *line);
    // The command line read for this process must match GetCommandLineW after the same narrowing.
    CHECK(*line == win32::narrow(GetCommandLineW()));
  }
  // No process is expected to use this id, so there is no command line and termination fails.
  CHECK(!processes.commandLine(0xFFFFFFF0u).has_value());
  CHECK(!processes.terminate(0xFFFFFFF0u));
  const bool debugPrivilege = processes.enableDebugPrivilege();
  std::printf("  SeDebugPrivilege enabled: %d\n", debugPrivilege ? 1 : 0);
  // Windows grants it to elevated processes only; Wine always.
  if (wincheck::underWine()) CHECK(debugPrivilege);
}

CHECK_GROUP("shell files: pattern deletion without recursion") {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path dir = std::filesystem::path(temp) / L"zq-cookies-check";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / L"sub");
  // Each temporary stream closes at the end of its statement, so every file exists and holds "x"
  // before the deletion.
  for (const auto* name : {L"a.txt", L"b.txt", L"keep.dat", L"sub\\c.txt"}) std::ofstream(dir / name) << "x";

  win32::Win32ShellFiles shell;
  const std::string pattern = win32::narrow((dir / L"*.txt").wstring());
  // kFofNoRecursion keeps the pattern from reaching sub\c.txt, and the silent and no-error-UI
  // flags keep the shell from showing dialogs.
  const int rc = shell.deleteFiles(pattern, kFofNoConfirmation | kFofNoRecursion | FOF_SILENT | FOF_NOERRORUI);
  CHECK(rc == 0);
  CHECK(!std::filesystem::exists(dir / L"a.txt") && !std::filesystem::exists(dir / L"b.txt"));
  CHECK(std::filesystem::exists(dir / L"keep.dat") && std::filesystem::exists(dir / L"sub" / L"c.txt"));
  // An empty pattern must give a nonzero result.
  CHECK(shell.deleteFiles("", kFofNoConfirmation) != 0);
  std::filesystem::remove_all(dir);

  const auto cookies = shell.cookieFolder();
  std::printf("  cookie folder: %s\n", cookies ? cookies->c_str() : "(none)");
  CHECK(cookies.has_value() && !cookies->empty());
}

// The service manager and URL cache answers. What a Windows machine answers
// depends on its services, rights and history, so those are printed there;
// Wine's answers are fixed and checked, as is the error mapping everywhere.
CHECK_GROUP("services and url cache") {
  const bool wine = wincheck::underWine();
  win32::Win32ServiceControl services;
  // Before any service is opened, starting answers ERROR_INVALID_HANDLE.
  CHECK(services.startService() == ERROR_INVALID_HANDLE);  // no service open yet
  const int managerRc = services.connectManager();
  std::printf("  OpenSCManagerW = %d\n", managerRc);
  if (wine) CHECK(managerRc == 0);
  if (managerRc == 0) {
    // A failed open leaves no service handle, so starting is still refused.
    CHECK(services.openService("zq-no-such-service") == ERROR_SERVICE_DOES_NOT_EXIST);
    CHECK(services.startService() == ERROR_INVALID_HANDLE);
  }
  // RasMan is opened even when connecting to the manager failed; the answers are printed either
  // way.
  const int rasManRc = services.openService("RasMan");
  std::printf("  OpenServiceW(\"RasMan\") = %d\n", rasManRc);
  if (wine) CHECK(rasManRc == ERROR_SERVICE_DOES_NOT_EXIST);  // Wine has no dialer service
  const int startRc = services.startService();
  std::printf("  StartServiceW = %d\n", startRc);
  if (wine) CHECK(startRc == ERROR_INVALID_HANDLE);

  win32::Win32UrlCache cache;
  const bool ended = cache.setOption(kInternetOptionEndBrowserSession);
  std::printf("  InternetSetOptionW(42) = %d\n", ended ? 1 : 0);
  CHECK(ended);
  std::string url;
  // A false handle means no entry was found; otherwise url holds the first entry's address.
  const UrlCacheEnum e = cache.findFirst(url);
  std::printf("  FindFirstUrlCacheEntryW = %s\n", e ? url.c_str() : "(nothing)");
  if (wine) CHECK(!e && url.empty());  // a fresh prefix caches nothing
  if (e) {
    std::printf("  FindNextUrlCacheEntryW = %d\n", cache.findNext(e, url));
    // Only a handle from a successful findFirst is closed.
    cache.findClose(e);
  }
  // A zero handle is refused with ERROR_INVALID_HANDLE on every system.
  CHECK(cache.findNext(0, url) == ERROR_INVALID_HANDLE);
}
