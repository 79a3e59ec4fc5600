// The tray icon after an Explorer restart: the new taskbar's "TaskbarCreated"
// message adds the icon again with its hint; an icon turned off stays off; a
// window hidden in the tray comes back when the icon cannot be added.
#include <windows.h>

#include <vector>

#include "check.h"
#include "winui/win_tray.h"

using namespace zq;

namespace {

struct ShellCall {
  DWORD what;
  std::wstring tip;
};

// A stand-in for the shell's notification area that can refuse new icons.
struct FakeShell {
  std::vector<ShellCall> calls;
  bool acceptAdd = true;
  winui::WinTray::ShellNotify notify() {
    return [this](DWORD what, NOTIFYICONDATAW* d) -> BOOL {
      calls.push_back({what, d->szTip});
      return what != NIM_ADD || acceptAdd;
    };
  }
  int adds() const {
    int n = 0;
    for (const auto& c : calls) n += c.what == NIM_ADD;
    return n;
  }
};

winui::WinTray* trayOfWindow = nullptr;

LRESULT CALLBACK trayWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (trayOfWindow && msg != 0 && msg == trayOfWindow->taskbarCreatedMessage()) {
    trayOfWindow->onTaskbarCreated();
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HWND makeWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = trayWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZqTrayCheck";
  RegisterClassW(&wc);
  return CreateWindowW(L"ZqTrayCheck", L"tray check", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                       wc.hInstance, nullptr);
}

// What Explorer sends when its taskbar starts: the registered message, to every top-level window.
void explorerRestarts(UINT taskbarCreated) {
  SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
}

}  // namespace

CHECK_GROUP("tray icon: added again after an Explorer restart") {
  FakeShell shell;
  winui::WinTray tray(shell.notify());
  trayOfWindow = &tray;
  HWND window = makeWindow();
  tray.attach(window, LoadIconW(nullptr, IDI_APPLICATION));
  CHECK(tray.taskbarCreatedMessage() != 0);
  CHECK(tray.taskbarCreatedMessage() == RegisterWindowMessageW(L"TaskbarCreated"));

  tray.setHint("岚鲸动态IP");
  tray.setEnabled(true);
  CHECK(shell.adds() == 1);
  explorerRestarts(tray.taskbarCreatedMessage());
  CHECK_NOTE(shell.adds() == 2, std::to_string(shell.adds()) + " adds");
  CHECK(!shell.calls.empty() && shell.calls.back().what == NIM_ADD && shell.calls.back().tip == L"岚鲸动态IP");

  // Turned off (at exit): a new taskbar does not bring it back.
  tray.setEnabled(false);
  CHECK(shell.calls.back().what == NIM_DELETE);
  explorerRestarts(tray.taskbarCreatedMessage());
  CHECK(shell.adds() == 2);

  // Hidden in the tray and the new taskbar refuses the icon: the window is shown.
  tray.setEnabled(true);
  tray.minimizeToTray();
  CHECK(!IsWindowVisible(window));
  shell.acceptAdd = false;
  explorerRestarts(tray.taskbarCreatedMessage());
  CHECK_NOTE(IsWindowVisible(window), "the window stays reachable");

  trayOfWindow = nullptr;
  DestroyWindow(window);
}
