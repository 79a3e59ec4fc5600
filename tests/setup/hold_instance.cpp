// Holds the client's one-client claim for the given number of seconds, as a
// running client does (the same claim code), so that the installer's and the
// uninstaller's refusal can be checked under Wine:  zq_hold_instance.exe SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32_instance_claim.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  zq::win32::Win32InstanceClaim claim(L"ZqHoldInstanceWindow");
  if (!claim.held()) {
    std::printf("the claim is taken already\n");
    return 1;
  }
  std::printf("holding the claim (%s) for %d s\n", claim.privateNamespace() ? "private namespace" : "global mutex",
              seconds);
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
  return 0;
}
