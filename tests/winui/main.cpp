// Checks of the native front-end's plumbing, run under Wine or on Windows.
#include <cstring>

#include "check.h"

int main(int argc, char** argv) {
  using namespace zq::wincheck;
  for (const Group& group : groups()) {
    if (argc > 1 && !std::strstr(group.name, argv[1])) continue;
    std::printf("[ %s ]\n", group.name);
    group.run();
  }
  std::printf("%d passed, %d failed\n", counters().passed, counters().failed);
  return counters().failed == 0 ? 0 : 1;
}
