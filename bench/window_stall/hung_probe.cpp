// How long the Windows client's window takes to answer a message sent from
// another thread, and whether the system takes it for hung: every interval the
// topmost visible window of the client (its window classes begin "Zq") is sent
// WM_NULL with SendMessageTimeout and asked IsHungAppWindow. Run beside the
// client, in the same Wine prefix and display or on the same Windows desktop.
//
//   hung_probe.exe --seconds 80 [--every 50]
//
// Prints the number of samples, the largest answer time, the 99th percentile,
// the median, and how many samples found the window hung.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

BOOL CALLBACK firstClientWindow(HWND hwnd, LPARAM found) {
  wchar_t name[64] = {};
  if (!IsWindowVisible(hwnd) || !GetClassNameW(hwnd, name, 64) || std::wcsncmp(name, L"Zq", 2) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;  // windows come topmost first
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
  return values[at];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double seconds = 0, everyMs = 50;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--seconds") == 0) seconds = _wtof(argv[i + 1]);
    else if (std::wcscmp(argv[i], L"--every") == 0) everyMs = _wtof(argv[i + 1]);
  }
  if (seconds <= 0 || everyMs <= 0) {
    std::fprintf(stderr, "usage: hung_probe.exe --seconds N [--every MS]\n");
    return 2;
  }
  LARGE_INTEGER frequency, start;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  auto elapsedMs = [&](const LARGE_INTEGER& from) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
  };
  std::vector<double> answers;
  int hung = 0, unanswered = 0;
  while (elapsedMs(start) < seconds * 1000) {
    LARGE_INTEGER round;
    QueryPerformanceCounter(&round);
    HWND window = nullptr;
    EnumWindows(firstClientWindow, reinterpret_cast<LPARAM>(&window));
    if (window) {
      if (IsHungAppWindow(window)) ++hung;
      LARGE_INTEGER sent;
      QueryPerformanceCounter(&sent);
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) answers.push_back(elapsedMs(sent));
      else if (IsWindow(window)) ++unanswered;
    }
    const double left = everyMs - elapsedMs(round);
    if (left > 0) Sleep(static_cast<DWORD>(left));
  }
  if (answers.empty()) {
    std::printf("WM_NULL: no samples (no client window was shown)\n");
    return 1;
  }
  std::printf("WM_NULL: %zu samples, max %.0f ms, p99 %.0f ms, median %.1f ms, %d found hung, %d unanswered\n",
              answers.size(), percentile(answers, 1.0), percentile(answers, 0.99), percentile(answers, 0.5), hung,
              unanswered);
  return 0;
}
