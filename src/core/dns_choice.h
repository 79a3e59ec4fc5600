#pragma once
// The DNS choice of the session: the option number "1".."6" and the servers it
// stands for (empty for the adapter's own setting). Stored as selectdnsindex
// and selectdnsvalue in the settings store; the advanced settings window edits
// it and the network configuration applies it once a connection is up.
#include <string>

namespace zq {

struct DnsChoice {
  std::string dnsIndex;
  std::string selectedDns;
};

}  // namespace zq
