#pragma once
// The DNS servers used while connected: the local adapter's setting is read at
// start-up, the chosen list is written into the "NameServer" values of the
// local and the VPN adapter when a connection comes up, and the local setting
// is written back when it ends and at exit.
#include <functional>
#include <string>

#include "core/dns_choice.h"
#include "netconfig/network_changes.h"
#include "platform/iphelper.h"
#include "platform/registry.h"

namespace zq {

// Where the local DNS setting read at start-up came from.
enum class LocalDnsKind { Unknown, Static /* "NameServer" */, Dhcp /* "DhcpNameServer" */ };
// Whether the chosen list is in place: Unread before start-up, StartupSetting
// while the adapter has its own setting, ChosenList once the list is written.
enum class DnsState { Unread, StartupSetting, ChosenList };

class DnsConfig {
 public:
  DnsConfig(IpHelper& ipHelper, Registry& registry, NetworkChanges& changes,
            std::function<std::string()> vpnClientAddress);

  // Finds the local adapter (the one carrying the default gateway) and reads its DNS setting.
  void getLocalDns();
  // "aa" stands for no static servers (an empty value); "" does nothing.
  // False when the adapter's value could not be written.
  bool setLocalDns(const std::string& dnsServers);
  bool setVpnDns(const std::string& dnsServers);
  // Writes the start-up setting back when the program's list is in place.
  void restoreLocalDns();

  // Start-up: the local setting, then the user's choice from the settings store.
  void startup();
  // Connection established: the chosen list, once per connection. False when
  // an adapter's value could not be written.
  bool applyChosenDns();
  // The advanced settings confirmed with the default choice: the start-up
  // setting back (the state stays), no list from now on.
  void chooseDefaultDns();

  std::string gatewayIpDef;
  std::string localAdapter;
  std::string localDns;
  LocalDnsKind localDnsKind = LocalDnsKind::Unknown;
  DnsState dnsChanged = DnsState::Unread;
  DnsChoice choice;  // shared with the advanced settings window

 private:
  void writeStartupSetting();
  // While the chosen list is in force the local adapter's IPv6 servers are
  // taken out: the resolver asks an adapter's IPv4 and IPv6 servers as one list.
  bool takeOutIpv6Dns();

  IpHelper& ipHelper_;
  Registry& registry_;
  NetworkChanges& changes_;
  std::function<std::string()> vpnClientAddress_;
};

}  // namespace zq
