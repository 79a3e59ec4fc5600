/*
 * Resolves a name through HostResolver and formats the first IPv4 address it returns as dotted
 * text. The resolver call runs inside guardStep, and found is set only after a successful resolve.
 */
#include "service/host_lookup.h"

#include <cstdio>

#include "platform/diag_log.h"

namespace zq {

HostLookup lookupHost(HostResolver& resolver, std::string_view name) {
  HostLookup result;
  if (name.size() > 255) return result;
  const bool looked = guardStep("host lookup", [&] {
    auto addresses = resolver.resolveIpv4(std::string(name));
    if (addresses.empty()) return;
    std::uint32_t a = addresses.front();
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(a >> 24 & 0xFF), static_cast<int>(a >> 16 & 0xFF),
                  static_cast<int>(a >> 8 & 0xFF), static_cast<int>(a & 0xFF));
    result.found = true;
    result.address = text;
  });
  // When guardStep returns false, any partly filled result is reset, so found is false and address
  // is empty.
  if (!looked) result = HostLookup{};
  return result;
}

}  // namespace zq
