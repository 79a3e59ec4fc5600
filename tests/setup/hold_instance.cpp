// Holds the client's one-client claim for the given number of seconds, as a
// running client does (the same claim code), so that the installer's and the
// uninstaller's refusal can be checked under Wine:
//   zq_hold_instance.exe SECONDS              holds the claim
//   zq_hold_instance.exe SECONDS --no-claim   only runs (copied over the
//       installed program: a client whose claim the installer cannot see)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/win32/win32_instance_claim.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const bool claim = !(argc > 2 && std::strcmp(argv[2], "--no-claim") == 0);
  std::optional<zq::win32::Win32InstanceClaim> held;
  if (claim) {
    held.emplace(L"ZqHoldInstanceWindow");
    if (!held->held()) {
      std::printf("the claim is taken already\n");
      return 1;
    }
    std::printf("holding the claim (%s) for %d s\n", held->privateNamespace() ? "private namespace" : "global mutex",
                seconds);
  } else {
    std::printf("running without the claim for %d s\n", seconds);
  }
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(seconds > 0 ? seconds : 0) * 1000);
  return 0;
}
