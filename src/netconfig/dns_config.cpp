#include "netconfig/dns_config.h"

#include "netconfig/adapter_queries.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

constexpr const char* kSettingsPath = "Software\\zelqondtsoftclient";

// A string value; nullopt when it cannot be read.
std::optional<std::string> readString(Registry& registry, Hive hive, const std::string& path, const char* name) {
  RegValue v;
  if (registry.readValue(hive, path, name, v) != RegResult::Ok || v.type != RegType::String) return std::nullopt;
  return v.str;
}

}  // namespace

std::string dnsListOfChoice(const std::string& dnsindex, const std::string& customList) {
  if (dnsindex == "2") return "8.8.8.8,8.8.4.4";
  if (dnsindex == "3") return "223.5.5.5,223.6.6.6";
  if (dnsindex == "4") return "208.67.222.222,208.67.220.220";
  if (dnsindex == "5") return "114.114.114.119,114.114.115.119";
  if (dnsindex == "6") return customList;
  return {};
}

DnsConfig::DnsConfig(IpHelper& ipHelper, Registry& registry, NetworkChanges& changes,
                     std::function<std::string()> vpnClientAddress)
    : ipHelper_(ipHelper), registry_(registry), changes_(changes), vpnClientAddress_(std::move(vpnClientAddress)) {}

void DnsConfig::getlocaldns() {
  gwipdef = getdefaultgateway(ipHelper_);
  const std::string adapter = getlocaladapter(ipHelper_, gwipdef);
  if (adapter.empty()) return;
  localadapter = adapter;
  const std::string path = interfaceKeyPath(adapter);
  if (auto v = readString(registry_, Hive::LocalMachine, path, "NameServer")) localdns = *v;
  localdnskind = "2";
  if (localdns.empty()) {
    if (auto v = readString(registry_, Hive::LocalMachine, path, "DhcpNameServer")) localdns = *v;
    localdnskind = "3";
  }
}

void DnsConfig::setlocaldns(const std::string& dnsipgroup) {
  if (dnsipgroup.empty()) return;
  if (!localadapter.empty()) changes_.writeNameServer(localadapter, dnsipgroup == "aa" ? "" : dnsipgroup);
  dnschanged = "2";
}

void DnsConfig::setvpndns(const std::string& dnsipgroup) {
  if (dnsipgroup.empty()) return;
  std::string client;
  guardStep("VPN DNS: the connection's client address", [&] {
    client = vpnClientAddress_ ? vpnClientAddress_() : std::string();
  });
  const std::string adapter = getvpnadapter(ipHelper_, client);
  if (!adapter.empty()) changes_.writeNameServer(adapter, dnsipgroup == "aa" ? "" : dnsipgroup);
  dnschanged = "2";
}

void DnsConfig::writeStartupSetting() { setlocaldns(localdnskind == "2" ? localdns : "aa"); }

void DnsConfig::restorelocaldns() {
  if (dnschanged != "2") return;
  writeStartupSetting();
  dnschanged = "1";
}

void DnsConfig::startup() {
  getlocaldns();
  dnschanged = "1";
  auto index = readString(registry_, Hive::CurrentUser, kSettingsPath, "selectdnsindex");
  choice.dnsindex = index.value_or("");
  if (index && *index != "1")
    choice.selecteddns = readString(registry_, Hive::CurrentUser, kSettingsPath, "selectdnsvalue").value_or("");
  else
    choice.selecteddns.clear();
}

void DnsConfig::applyChosenDns() {
  if (dnschanged != "1" || choice.selecteddns.empty()) return;
  setlocaldns(choice.selecteddns);
  setvpndns(choice.selecteddns);
}

void DnsConfig::chooseDefaultDns() {
  if (dnschanged == "2") writeStartupSetting();
  choice.selecteddns.clear();
}

}  // namespace zq
