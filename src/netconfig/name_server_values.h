#pragma once
// The adapters' "NameServer" values as the network record sees them: where
// each lives, reading one, whether it still holds what the client wrote, and
// putting back what it held before.
#include <optional>
#include <string>

#include "netconfig/network_record.h"
#include "platform/registry.h"

namespace zq {

constexpr const char* kNameServerValue = "NameServer";

// The key of an adapter's TCP/IP settings (HKEY_LOCAL_MACHINE).
std::string interfaceKeyPath(const std::string& adapterName);
// The key of its IPv6 settings (Tcpip6), whose "NameServer" holds its IPv6 DNS servers.
std::string ipv6InterfaceKeyPath(const std::string& adapterName);
// The key holding the adapter's "NameServer" of the family asked for.
std::string nameServerKeyPath(const std::string& adapterName, bool ipv6);

// "NameServer", or "IPv6 NameServer", for the log.
std::string nameServerLogName(bool ipv6);

// The adapter's "NameServer" now; nullopt when it has none or it is not text.
std::optional<std::string> readNameServer(Registry& registry, const std::string& adapter, bool ipv6 = false);
// The adapter still holds a value the client wrote.
bool stillWritten(Registry& registry, const NameServerChange& change);
// Writes back the value from before the client's first write, or removes the
// one the client created.
RegResult putBackNameServer(Registry& registry, const NameServerChange& change);

}  // namespace zq
