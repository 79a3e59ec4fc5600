// How long the Windows client's window takes to answer a message sent from
// another thread, and whether the system takes it for hung. One thread sends
// WM_NULL with SendMessageTimeout to the topmost visible window of the client
// (its window classes begin "Zq") every interval and times the answer (a send
// that fails because the window went away counts with the time it waited);
// another asks IsHungAppWindow every 100 ms meanwhile. Run beside the client,
// in the same Wine prefix and display or on the same Windows desktop.
//
//   hung_probe.exe --seconds 80 [--every 50] [--samples FILE]
//
// Prints the number of samples, the largest answer time, the 99th percentile,
// the median, and how many of the hung checks found the window hung; --samples
// writes each answer as "start (seconds since 1970) milliseconds".
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"

namespace {

BOOL CALLBACK firstClientWindow(HWND hwnd, LPARAM found) {
  wchar_t name[64] = {};
  if (!IsWindowVisible(hwnd) || !GetClassNameW(hwnd, name, 64) || std::wcsncmp(name, L"Zq", 2) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;  // windows come topmost first
}

HWND clientWindow() {
  HWND window = nullptr;
  EnumWindows(firstClientWindow, reinterpret_cast<LPARAM>(&window));
  return window;
}

double epochSeconds() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  return double(t.QuadPart) / 1e7 - 11644473600.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  double seconds = 0, everyMs = 50;
  std::wstring samplesPath;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--seconds") == 0) seconds = _wtof(argv[i + 1]);
    else if (std::wcscmp(argv[i], L"--every") == 0) everyMs = _wtof(argv[i + 1]);
    else if (std::wcscmp(argv[i], L"--samples") == 0) samplesPath = argv[i + 1];
  }
  if (seconds <= 0 || everyMs <= 0) {
    std::fprintf(stderr, "usage: hung_probe.exe --seconds N [--every MS] [--samples FILE]\n");
    return 2;
  }
  const ULONGLONG start = GetTickCount64();
  auto running = [&] { return GetTickCount64() - start < seconds * 1000; };

  std::atomic<int> hungChecks{0}, hungFound{0};
  std::thread watcher([&] {
    while (running()) {
      if (HWND window = clientWindow()) {
        ++hungChecks;
        if (IsHungAppWindow(window)) ++hungFound;
      }
      Sleep(100);
    }
  });

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  auto msSince = [&](const LARGE_INTEGER& from) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
  };
  FILE* samples = samplesPath.empty() ? nullptr : _wfopen(samplesPath.c_str(), L"w");
  std::vector<double> answers;
  while (running()) {
    LARGE_INTEGER round;
    QueryPerformanceCounter(&round);
    if (HWND window = clientWindow()) {
      const double startedAt = epochSeconds();
      LARGE_INTEGER sent;
      QueryPerformanceCounter(&sent);
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
      const double ms = msSince(sent);
      answers.push_back(ms);
      if (samples) std::fprintf(samples, "%.3f %.3f\n", startedAt, ms);
    }
    const double left = everyMs - msSince(round);
    if (left > 0) Sleep(static_cast<DWORD>(left));
  }
  watcher.join();
  if (samples) std::fclose(samples);
  if (answers.empty()) {
    std::printf("WM_NULL: no samples (no client window was shown)\n");
    return 1;
  }
  std::printf("WM_NULL: %zu samples, max %.0f ms, p99 %.0f ms, median %.1f ms; IsHungAppWindow true in %d of %d checks\n",
              answers.size(), percentile(answers, 1.0), percentile(answers, 0.99), percentile(answers, 0.5),
              hungFound.load(), hungChecks.load());
  return 0;
}
