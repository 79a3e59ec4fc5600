// The route sets file (routes.ini): sections of "destination|mask" values.
#include "fuzz_check.h"
#include <cctype>
#include "netconfig/route_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zq::fuzz::FuzzInput in(data, size);
  const std::size_t limit = in.byte() % 8;
  const std::string wanted = in.text();
  const zq::RouteStore store(zq::IniDocument::parse(in.rest()));

  for (const std::string& section : store.sectionNames()) {
    // A route list has a fixed number of slots: a section never fills more.
    std::size_t next = 0;
    store.forEachValue(section, limit, [&](std::size_t index, const std::string&) {
      FUZZ_CHECK(index == next);
      ++next;
    });
    FUZZ_CHECK(next <= limit);
    FUZZ_CHECK(next <= store.keys(section).size());
  }
  // A route type the file does not hold loads nothing.
  bool known = false;
  for (const std::string& section : store.sectionNames()) {
    if (section.size() != wanted.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < section.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(section[i])) == std::tolower(static_cast<unsigned char>(wanted[i]));
    known = known || same;
  }
  std::size_t visited = 0;
  store.forEachValue(wanted, 20000, [&](std::size_t, const std::string&) { ++visited; });
  if (!known) FUZZ_CHECK(visited == 0);
  return 0;
}
