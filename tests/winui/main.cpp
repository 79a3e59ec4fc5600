// Checks of the native front-end's plumbing, run under Wine or on Windows.
#include <cstring>

#include "check.h"

namespace {
constexpr const char* kOnlyWhenNamed = "window survey";
}

int main(int argc, char** argv) {
  using namespace zq::wincheck;
  for (const Group& group : groups()) {
    if (argc > 1 && !std::strstr(group.name, argv[1])) continue;
    // The window survey runs when named: scripts/window-pictures-windows.sh
    // runs it at each DPI and screen size, with the fonts it needs.
    if (argc <= 1 && std::strncmp(group.name, kOnlyWhenNamed, std::strlen(kOnlyWhenNamed)) == 0) continue;
    std::printf("[ %s ]\n", group.name);
    group.run();
  }
  std::printf("%d passed, %d failed\n", counters().passed, counters().failed);
  return counters().failed == 0 ? 0 : 1;
}
