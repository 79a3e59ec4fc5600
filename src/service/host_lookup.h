#pragma once
// Host name (or dotted address) to the first IPv4 address, dotted.
#include <string>
#include <string_view>

#include "platform/host_resolver.h"

namespace zq {

struct HostLookup {
  bool found = false;
  std::string address;  // "%d.%d.%d.%d", only when found
};

// Names longer than 255 bytes are not resolved.
HostLookup lookupHost(HostResolver& resolver, std::string_view name);

}  // namespace zq
