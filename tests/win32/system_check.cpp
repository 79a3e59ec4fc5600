// Hotkey delivery, process command lines, shell file deletion, and a report of
// the service manager and URL cache answers.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <fstream>

#include "check.h"
#include "platform/win32/win32_browser.h"
#include "platform/win32/win32_hotkeys.h"
#include "platform/win32/win32_system_services.h"
#include "platform/win32/wide_text.h"

using namespace zq;

namespace {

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

  HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"ZelqonHotKeyWindow", nullptr);
  CHECK(window != nullptr);
  if (window) {
    PostMessageW(window, WM_HOTKEY, id, MAKELPARAM(0, kVkF12));
    pumpMessages();
  }
  CHECK(pressed == std::vector<int>{id});
  if (registered) CHECK(hotKeys.unregisterHotKey(id));
  CHECK(!hotKeys.unregisterHotKey(0x4321));
}

CHECK_GROUP("processes: snapshot and our own command line") {
  win32::Win32ProcessControl processes;
  const auto all = processes.snapshot();
  bool self = false;
  for (const auto& p : all) self = self || (p.pid == GetCurrentProcessId() && p.exeName == "zq_win32_checks.exe");
  CHECK(self);
  const auto line = processes.commandLine(GetCurrentProcessId());
  CHECK(line.has_value());
  if (line) {
    CHECK_NOTE(line->find("zq_win32_checks") != std::string::npos, *line);
    CHECK(*line == win32::narrow(GetCommandLineW()));
  }
  CHECK(!processes.commandLine(0xFFFFFFF0u).has_value());
  CHECK(!processes.terminate(0xFFFFFFF0u));
  std::printf("  SeDebugPrivilege enabled: %d\n", processes.enableDebugPrivilege() ? 1 : 0);
}

CHECK_GROUP("shell files: pattern deletion without recursion") {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path dir = std::filesystem::path(temp) / L"zq-cookies-check";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / L"sub");
  for (const auto* name : {L"a.txt", L"b.txt", L"keep.dat", L"sub\\c.txt"}) std::ofstream(dir / name) << "x";

  win32::Win32ShellFiles shell;
  const std::string pattern = win32::narrow((dir / L"*.txt").wstring());
  const int rc = shell.deleteFiles(pattern, kFofNoConfirmation | kFofNoRecursion | FOF_SILENT | FOF_NOERRORUI);
  CHECK(rc == 0);
  CHECK(!std::filesystem::exists(dir / L"a.txt") && !std::filesystem::exists(dir / L"b.txt"));
  CHECK(std::filesystem::exists(dir / L"keep.dat") && std::filesystem::exists(dir / L"sub" / L"c.txt"));
  CHECK(shell.deleteFiles("", kFofNoConfirmation) != 0);
  std::filesystem::remove_all(dir);

  const auto cookies = shell.cookieFolder();
  std::printf("  cookie folder: %s\n", cookies ? cookies->c_str() : "(none)");
  CHECK(cookies.has_value() && !cookies->empty());
}

// The system's answers, printed (Wine has no real services or cache).
CHECK_GROUP("services and url cache: report") {
  win32::Win32ServiceControl services;
  std::printf("  OpenSCManagerW = %d\n", services.connectManager());
  std::printf("  OpenServiceW(\"RasMan\") = %d\n", services.openService("RasMan"));
  std::printf("  StartServiceW = %d\n", services.startService());

  win32::Win32UrlCache cache;
  std::printf("  InternetSetOptionW(42) = %d\n", cache.setOption(kInternetOptionEndBrowserSession) ? 1 : 0);
  std::string url;
  const UrlCacheEnum e = cache.findFirst(url);
  std::printf("  FindFirstUrlCacheEntryW = %s\n", e ? url.c_str() : "(nothing)");
  if (e) {
    std::printf("  FindNextUrlCacheEntryW = %d\n", cache.findNext(e, url));
    cache.findClose(e);
  }
}
