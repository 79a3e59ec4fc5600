/*
 * Finds, reads and restores an adapter's "NameServer" registry value under HKEY_LOCAL_MACHINE. The
 * key path comes from the adapter name under Tcpip or Tcpip6, and stillWritten and
 * putBackNameServer work from what a NameServerChange recorded.
 */
#include "netconfig/name_server_values.h"

#include <algorithm>

namespace zq {

std::string interfaceKeyPath(const std::string& adapterName) {
  return "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + adapterName;
}

std::string ipv6InterfaceKeyPath(const std::string& adapterName) {
  return "SYSTEM\\CurrentControlSet\\Services\\Tcpip6\\Parameters\\Interfaces\\" + adapterName;
}

std::string nameServerKeyPath(const std::string& adapterName, bool ipv6) {
  return ipv6 ? ipv6InterfaceKeyPath(adapterName) : interfaceKeyPath(adapterName);
}

std::string nameServerLogName(bool ipv6) { return ipv6 ? "IPv6 NameServer" : "NameServer"; }

std::optional<std::string> readNameServer(Registry& registry, const std::string& adapter, bool ipv6) {
  RegValue v;
  // A failed read and a value that is not text both give nullopt, so stillWritten then reports the
  // client's value as no longer there.
  if (registry.readValue(Hive::LocalMachine, nameServerKeyPath(adapter, ipv6), kNameServerValue, v) != RegResult::Ok ||
      v.type != RegType::String)
    return std::nullopt;
  return v.str;
}

bool stillWritten(Registry& registry, const NameServerChange& change) {
  auto current = readNameServer(registry, change.adapter, change.ipv6);
  return current && std::find(change.written.begin(), change.written.end(), *current) != change.written.end();
}

RegResult putBackNameServer(Registry& registry, const NameServerChange& change) {
  const std::string path = nameServerKeyPath(change.adapter, change.ipv6);
  // When hadValue is false, the client created the value, so putting back means deleting it;
  // otherwise the original text is written again.
  return change.hadValue
             ? registry.writeValue(Hive::LocalMachine, path, kNameServerValue, RegValue::string(change.original))
             : registry.deleteValue(Hive::LocalMachine, path, kNameServerValue);
}

}  // namespace zq
