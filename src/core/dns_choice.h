#pragma once
// The DNS choice of the session: the number of one of kDnsPresets
// (core/dns_presets.h) and the servers it stands for (empty for the adapter's
// own setting). Stored as selectdnsindex and selectdnsvalue in the settings
// store; the advanced settings window edits it and the network configuration
// applies it once a connection is up.
#include <string>

namespace zq {

struct DnsChoice {
  std::string dnsIndex;
  std::string selectedDns;
};

}  // namespace zq
