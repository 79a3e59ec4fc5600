// Plays Windows at the end of the user's session for the running client: asks
// its main window whether the session may end (WM_QUERYENDSESSION), then tells
// it that it ends (WM_ENDSESSION), as Windows does at log-off, and waits for
// the client's process to end. Exit code 0 when the client agreed and ended
// within the time Windows gives it.
#include <windows.h>

#include <cstdio>

int main() {
  HWND window = FindWindowW(L"ZqMainWindow", nullptr);
  if (!window) {
    std::printf("no client main window\n");
    return 2;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  DWORD_PTR agreed = 0;
  if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &agreed)) {
    std::printf("WM_QUERYENDSESSION not answered (error %lu)\n", GetLastError());
    return 3;
  }
  std::printf("WM_QUERYENDSESSION answered %d\n", static_cast<int>(agreed));
  const DWORD start = GetTickCount();
  DWORD_PTR ignored = 0;
  // The client ends its process while handling the message: the call may not come back.
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &ignored);
  const bool ended = process && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  std::printf("client process %s after %lu ms\n", ended ? "ended" : "still running", GetTickCount() - start);
  return agreed && ended ? 0 : 1;
}
