// The DNS servers the client writes into the adapters' "NameServer" values
// on connect, and the start-up setting it puts back at the end.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "netconfig/dns_config.h"
#include "netconfig/network_changes.h"

namespace zq::nettest {
namespace dns_config {

using nlohmann::json;

// The LAN machine plus a VPN adapter listed before it whose first address only
// resembles the client's, and the VPN adapter itself.
json machineWithVpn(const std::string& nameServer, const std::string& dhcp) {
  json doc = lanMachine(nameServer, dhcp);
  auto& adapters = doc["network"]["adapters"];
  // Listed first with the same if_index 11 as the VPN adapter, this adapter is told apart only by
  // its address 10.0.0.15. The tests expect it to get no NameServer value.
  adapters.insert(adapters.begin(), json{{"name", "{lookalike}"}, {"if_index", 11},
                                         {"addresses", json::array({{{"address", "10.0.0.15"}, {"mask", "255.255.255.0"}}})}});
  // Its /32 address equals the client address that DnsRig's callback returns.
  adapters.push_back(json{{"name", "{vpn}"}, {"if_index", 11},
                          {"addresses", json::array({{{"address", "10.0.0.1"}, {"mask", "255.255.255.255"}}})}});
  return doc;
}

// Members are built in declaration order; changes and dns need the rig's ip helper and registry
// already made.
struct DnsRig {
  DnsRig(const std::string& nameServer, const std::string& dhcp)
      : rig(machineWithVpn(nameServer, dhcp).dump()), changes(*rig.p.ipHelper, *rig.p.registry),
        dns(*rig.p.ipHelper, *rig.p.registry, changes, [] { return std::string("10.0.0.1"); }) {}
  std::string local() { return nameServer(*rig.p.registry, kLanAdapter); }
  std::string vpn() { return nameServer(*rig.p.registry, "{vpn}"); }
  // Creates the per-user key, then stores the choice index and the comma-separated list that
  // startup reads.
  void choose(const std::string& index, const std::string& list) {
    rig.p.registry->createKey(Hive::CurrentUser, kSettings);
    rig.p.registry->writeValue(Hive::CurrentUser, kSettings, "selectdnsindex", RegValue::string(index));
    rig.p.registry->writeValue(Hive::CurrentUser, kSettings, "selectdnsvalue", RegValue::string(list));
  }
  testing::SimRig rig;
  NetworkChanges changes;
  DnsConfig dns;
};

TEST(DnsConfig, ConnectWritesTheChoiceAndTheEndPutsTheStartupSettingBack) {
  struct Case {
    const char* nameServer;
    const char* dhcp;
    LocalDnsKind kind;
    const char* afterEnd;
  } cases[] = {
      {.nameServer = "192.168.1.1", .dhcp = "", .kind = LocalDnsKind::Static, .afterEnd = "192.168.1.1"},  // a static server comes back
      {.nameServer = "", .dhcp = "192.168.1.1", .kind = LocalDnsKind::Dhcp, .afterEnd = ""},  // DHCP only: back to no static servers
  };
  for (const auto& c : cases) {
    DnsRig r(c.nameServer, c.dhcp);
    r.choose("2", "8.8.8.8,8.8.4.4");
    // Must come before applyChosenDns: it records the LAN adapter, its server and whether that
    // server was static or came from DHCP.
    r.dns.startup();
    EXPECT_EQ(r.dns.localAdapter, kLanAdapter);
    EXPECT_EQ(r.dns.localDnsKind, c.kind);
    EXPECT_EQ(r.dns.localDns, "192.168.1.1");
    EXPECT_EQ(r.dns.dnsChanged, DnsState::StartupSetting);

    r.dns.applyChosenDns();
    EXPECT_EQ(r.local(), "8.8.8.8,8.8.4.4");
    EXPECT_EQ(r.vpn(), "8.8.8.8,8.8.4.4") << "the adapter whose first address is the client's";
    EXPECT_EQ(nameServer(*r.rig.p.registry, "{lookalike}"), "<absent>");
    EXPECT_EQ(r.dns.dnsChanged, DnsState::ChosenList);

    // Puts back the start-up setting and returns the state to StartupSetting.
    r.dns.restoreLocalDns();
    EXPECT_EQ(r.local(), c.afterEnd) << c.nameServer;
    EXPECT_EQ(r.dns.dnsChanged, DnsState::StartupSetting);
  }
}

TEST(DnsConfig, DefaultChoiceWritesNothingAndAaWritesAnEmptyValue) {
  DnsRig r("192.168.1.1", "");
  // Index "1" leaves selectedDns empty although a list is stored, so nothing is written on
  // connect.
  r.choose("1", "8.8.8.8,8.8.4.4");
  r.dns.startup();
  EXPECT_EQ(r.dns.choice.selectedDns, "");
  r.dns.applyChosenDns();
  EXPECT_EQ(r.dns.dnsChanged, DnsState::StartupSetting);
  EXPECT_EQ(r.vpn(), "<absent>");

  // "aa" makes setVpnDns write an empty value; the value is not deleted.
  r.dns.setVpnDns("aa");
  EXPECT_EQ(r.vpn(), "") << "written empty, not deleted";
}

}  // namespace dns_config
}  // namespace zq::nettest
