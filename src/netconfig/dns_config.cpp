/*
 * Keeps the local adapter's DNS setting as read at start-up, and switches the adapters between it
 * and the user's chosen list, writing through NetworkChanges. dnsChanged orders the calls. startup
 * sets StartupSetting. applyChosenDns writes only from StartupSetting, and setLocalDns and
 * setVpnDns move the state to ChosenList. restoreLocalDns writes the start-up setting back only
 * from ChosenList and returns to StartupSetting, so each connection gets the list once and it is
 * undone once.
 */
#include "netconfig/dns_config.h"

#include "core/dns_presets.h"
#include "core/settings_store.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/name_server_values.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

// A string value; nullopt when it cannot be read.
std::optional<std::string> readString(Registry& registry, Hive hive, const std::string& path, const std::string& name) {
  RegValue v;
  // A value of any other type counts as unreadable.
  if (registry.readValue(hive, path, name, v) != RegResult::Ok || v.type != RegType::String) return std::nullopt;
  return v.str;
}

}  // namespace

DnsConfig::DnsConfig(IpHelper& ipHelper, Registry& registry, NetworkChanges& changes,
                     std::function<std::string()> vpnClientAddress)
    : ipHelper_(ipHelper), registry_(registry), changes_(changes), vpnClientAddress_(std::move(vpnClientAddress)) {}

void DnsConfig::getLocalDns() {
  gatewayIpDef = getDefaultGateway(ipHelper_);
  const std::string adapter = getLocalAdapter(ipHelper_, gatewayIpDef);
  // When no adapter has that gateway, localAdapter and the DNS fields keep what they held.
  if (adapter.empty()) return;
  localAdapter = adapter;
  const std::string path = interfaceKeyPath(adapter);
  // A static NameServer wins; only when it is empty or unreadable is the DHCP value read, and the
  // kind then says Dhcp even if that read fails too.
  if (auto v = readString(registry_, Hive::LocalMachine, path, "NameServer")) localDns = *v;
  localDnsKind = LocalDnsKind::Static;
  if (localDns.empty()) {
    if (auto v = readString(registry_, Hive::LocalMachine, path, "DhcpNameServer")) localDns = *v;
    localDnsKind = LocalDnsKind::Dhcp;
  }
}

bool DnsConfig::setLocalDns(const std::string& dnsServers) {
  if (dnsServers.empty()) return true;
  bool written = true;
  // Without a local adapter nothing is written, yet the state still becomes ChosenList and the
  // call reports success.
  if (!localAdapter.empty()) written = changes_.writeNameServer(localAdapter, dnsServers == "aa" ? "" : dnsServers);
  dnsChanged = DnsState::ChosenList;
  return written;
}

bool DnsConfig::setVpnDns(const std::string& dnsServers) {
  if (dnsServers.empty()) return true;
  std::string client;
  guardStep("VPN DNS: the connection's client address", [&] {
    // The address callback runs guarded; if it fails, client stays empty and no VPN adapter is
    // found.
    client = vpnClientAddress_ ? vpnClientAddress_() : std::string();
  });
  const std::string adapter = getVpnAdapter(ipHelper_, client);
  bool written = true;
  if (!adapter.empty()) written = changes_.writeNameServer(adapter, dnsServers == "aa" ? "" : dnsServers);
  dnsChanged = DnsState::ChosenList;
  return written;
}

// A static start-up setting is written back as it was; a DHCP or unknown one is written as "aa",
// an empty NameServer.
void DnsConfig::writeStartupSetting() { setLocalDns(localDnsKind == LocalDnsKind::Static ? localDns : "aa"); }

void DnsConfig::restoreLocalDns() {
  if (dnsChanged != DnsState::ChosenList) return;
  writeStartupSetting();
  dnsChanged = DnsState::StartupSetting;
}

void DnsConfig::startup() {
  getLocalDns();
  dnsChanged = DnsState::StartupSetting;
  auto index = readString(registry_, Hive::CurrentUser, SettingsKey::kPath, SettingName("selectdnsindex").text());
  // A missing index reads as empty.
  choice.dnsIndex = index.value_or("");
  const DnsPreset* preset = index ? dnsPresetOf(*index) : nullptr;
  // The system's own setting has no list; any other number keeps the list stored with it.
  if (index && !(preset && preset->kind == DnsPresetKind::SystemSetting))
    choice.selectedDns = readString(registry_, Hive::CurrentUser, SettingsKey::kPath, SettingName("selectdnsvalue").text()).value_or("");
  else
    choice.selectedDns.clear();
}

bool DnsConfig::applyChosenDns() {
  // Writes only from StartupSetting, so a second call in the same connection writes nothing; an
  // empty list leaves the adapters alone.
  if (dnsChanged != DnsState::StartupSetting || choice.selectedDns.empty()) return true;
  const bool local = setLocalDns(choice.selectedDns);
  // All three steps run even when one fails; the result is false if any of them failed.
  const bool ipv6 = takeOutIpv6Dns();
  const bool vpn = setVpnDns(choice.selectedDns);
  return local && ipv6 && vpn;
}

bool DnsConfig::takeOutIpv6Dns() {
  if (localAdapter.empty()) return true;
  const auto servers = changes_.ipv6NameServer(localAdapter);
  if (!servers || servers->empty()) return true;  // none of its own (a router's are stopped by the IPv6 block)
  return changes_.writeNameServer(localAdapter, "", true);
}

void DnsConfig::chooseDefaultDns() {
  // The state stays ChosenList, so a later restoreLocalDns writes the start-up setting once more.
  if (dnsChanged == DnsState::ChosenList) writeStartupSetting();
  choice.selectedDns.clear();
}

}  // namespace zq
