#pragma once
// The leak oracle: which interface the simulated machine would send a packet
// to an address through at this moment. Tests ask it after every step to show
// that no traffic leaves beside the tunnel. Pure: reads only the document.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zq::sim {

// `address` is dotted IPv4 or IPv6 text. IPv4 takes the routing table as
// `reachable` does ("routes": longest prefix, then the lower metric1, among
// routes on an interface with an address row; the next hop must be on that
// interface's link). IPv6 takes "routes6" the same way: longest prefix, then
// the lower metric + interface metric, among routes on an interface with an
// "addresses6" row; the next hop must be "::", a link-local address on an
// interface with a link-local address, or inside the prefix of one of the
// interface's addresses. None: no such route, the next hop is off the link,
// text that is no address, or an IPv6 address that "network.ipv6_block" stops.
std::optional<std::uint32_t> egressInterface(const nlohmann::json& doc, const std::string& address);

// Whether "network.ipv6_block" is active and stops packets to `address` (IPv6
// text): every address but loopback, link-local and the listed
// "allowed_prefixes". The place where a blocking mechanism is modelled.
bool ipv6Blocked(const nlohmann::json& doc, const std::string& address);

}  // namespace zq::sim
