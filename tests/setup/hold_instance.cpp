// Holds the client's single-instance mutex for the given number of seconds, as
// a running client does, so that the installer's and the uninstaller's refusal
// can be checked under Wine:  zq_hold_instance.exe SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\zelqondtsoftclient.instance");
  if (!mutex) {
    std::printf("mutex not created (%lu)\n", GetLastError());
    return 1;
  }
  std::printf("holding the instance mutex for %d s\n", seconds);
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
  CloseHandle(mutex);
  return 0;
}
