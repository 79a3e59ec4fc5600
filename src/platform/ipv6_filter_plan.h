#pragma once
// The filters that block IPv6 beside the tunnel (see ipv6_block.h), as plain
// data: the Windows backend turns each into one Filtering Platform filter
// (docs/ipv6.md). Both ALE authorisation layers of IPv6 get the same filters,
// so new flows are judged whichever side opens them. Within the block's own
// sublayer the filter of the highest weight whose conditions match decides:
//
//   15  permit  loopback traffic
//   12  block   name queries (TCP, and UDP, to or from port 53: one filter
//               each), to every address but loopback, so no adapter's IPv6
//               DNS server is asked
//    8  permit  link-local fe80::/10, and each allowed prefix
//    0  block   everything else
//
// Weights are range numbers 0..15 (the engine's FWP_UINT8 weights).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ipv6_text.h"

namespace zq {

enum class Ipv6FilterLayer { Connect, RecvAccept };  // FWPM_LAYER_ALE_AUTH_CONNECT_V6 / _RECV_ACCEPT_V6
enum class Ipv6FilterAction { Permit, Block };

namespace ipv6_weight {
constexpr std::uint8_t kLoopback = 15;
constexpr std::uint8_t kNameQueries = 12;
constexpr std::uint8_t kLocalNetworks = 8;
constexpr std::uint8_t kEverythingElse = 0;
}  // namespace ipv6_weight

constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint8_t kProtocolUdp = 17;
constexpr std::uint16_t kNameQueryPort = 53;

// One filter; the conditions it has must all match (a filter without any
// matches every flow). Each condition has its own field, so no filter leans
// on how the engine combines two conditions on the same field.
struct Ipv6Filter {
  std::string name;  // for the log and the filter's display name
  Ipv6FilterLayer layer = Ipv6FilterLayer::Connect;
  Ipv6FilterAction action = Ipv6FilterAction::Block;
  std::uint8_t weight = 0;
  bool loopback = false;                         // the flow is loopback traffic
  std::optional<Ipv6PrefixBytes> remotePrefix;   // the remote address is in it
  std::optional<std::uint8_t> protocol;          // IP protocol number
  std::optional<std::uint16_t> remotePort;
  bool operator==(const Ipv6Filter&) const = default;
};

struct Ipv6BlockPlan {
  std::vector<Ipv6Filter> filters;
  // The first allowed prefix that is not "ADDRESS/LENGTH"; the plan is empty then.
  std::optional<std::string> refusedPrefix;
};

// The filters for `allowedPrefixes` ("ADDRESS/LENGTH" texts), layer by layer.
Ipv6BlockPlan planIpv6Block(const std::vector<std::string>& allowedPrefixes);

}  // namespace zq
