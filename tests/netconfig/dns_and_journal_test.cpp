/*
 * Tests for the DNS choice the client writes into adapters' NameServer values, and for the network
 * journal that records route and name-server changes so that a later start can undo them. The DNS
 * tests build a machine from JSON and store a choice under the per-user settings. They then call
 * startup, applyChosenDns and restoreLocalDns in that order and read the adapters' values back.
 * The journal tests check that the text form round-trips, that changes which cancel leave nothing,
 * and that restoreAfterUncleanExit undoes from a stored record only what is still the client's.
 * After a restore that succeeds the record is gone; when the routing table cannot be read it is
 * kept for the next start.
 */
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "netconfig/dns_config.h"
#include "netconfig/network_journal.h"
#include "netconfig/network_notices.h"
#include "platform/sim/sim_char_mapping.h"

namespace zq::nettest {
namespace {

using nlohmann::json;


// The record's text as stored in the settings; "" when there is none.
std::string storedRecord(Registry& registry) {
  // Any result other than Ok gives "", so a missing record and a cleared one compare the same in
  // the checks below.
  RegValue v;
  if (registry.readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) != RegResult::Ok) return "";
  return v.str;
}

// The LAN machine plus a VPN adapter listed before it whose first address only
// resembles the client's, and the VPN adapter itself.
json machineWithVpn(const std::string& nameServer, const std::string& dhcp) {
  json doc = lanMachine(nameServer, dhcp);
  auto& adapters = doc["network"]["adapters"];
  adapters.insert(adapters.begin(), json{{"name", "{lookalike}"}, {"if_index", 11},
                                         {"addresses", json::array({{{"address", "10.0.0.15"}, {"mask", "255.255.255.0"}}})}});
  // Its /32 address is exactly what the DnsRig callback reports as the client's address.
  adapters.push_back(json{{"name", "{vpn}"}, {"if_index", 11},
                          {"addresses", json::array({{{"address", "10.0.0.1"}, {"mask", "255.255.255.255"}}})}});
  return doc;
}

// Members are built in declaration order (rig, changes, dns), which the initializer list relies
// on, since changes and dns take the rig's ip helper and registry.
struct DnsRig {
  DnsRig(const std::string& nameServer, const std::string& dhcp)
      : rig(machineWithVpn(nameServer, dhcp).dump()), changes(*rig.p.ipHelper, *rig.p.registry),
        dns(*rig.p.ipHelper, *rig.p.registry, changes, [] { return std::string("10.0.0.1"); }) {}
  // nameServer reads an adapter's NameServer value; the tests expect "<absent>" when the value
  // does not exist.
  std::string local() { return nameServer(*rig.p.registry, kLanAdapter); }
  std::string vpn() { return nameServer(*rig.p.registry, "{vpn}"); }
  // Stores the two per-user settings that startup reads: a choice index and a comma-separated
  // server list. The key is created first so the writes have somewhere to land.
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
  // Each case gets a fresh rig, so the static run and the DHCP run share no registry state.
  for (const auto& c : cases) {
    DnsRig r(c.nameServer, c.dhcp);
    r.choose("2", "8.8.8.8,8.8.4.4");
    // startup must run before the other calls: it records the LAN adapter, whether its server was
    // static or came from DHCP, and that server, which restoreLocalDns needs at the end.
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

    // Puts back what startup saw and returns the state to StartupSetting, ready for another
    // connect.
    r.dns.restoreLocalDns();
    EXPECT_EQ(r.local(), c.afterEnd) << c.nameServer;
    EXPECT_EQ(r.dns.dnsChanged, DnsState::StartupSetting);
  }
}

// Index "1" is the default choice: startup leaves selectedDns empty even though a list is stored,
// so applyChosenDns writes no adapter and the state stays StartupSetting.
TEST(DnsConfig, DefaultChoiceWritesNothingAndAaWritesAnEmptyValue) {
  DnsRig r("192.168.1.1", "");
  r.choose("1", "8.8.8.8,8.8.4.4");
  r.dns.startup();
  EXPECT_EQ(r.dns.choice.selectedDns, "");
  r.dns.applyChosenDns();
  EXPECT_EQ(r.dns.dnsChanged, DnsState::StartupSetting);
  EXPECT_EQ(r.vpn(), "<absent>");

  // Passing "aa" to setVpnDns is expected to create the VPN adapter's value as an empty string
  // rather than leave it absent.
  r.dns.setVpnDns("aa");
  EXPECT_EQ(r.vpn(), "") << "written empty, not deleted";
}

TEST(NetworkJournal, RecordRoundTripsAndRejectsOtherText) {
  // An added route is kept by what identifies it (destination, mask, next hop,
  // interface); a deleted default route whole, to be made again as it was.
  NetworkJournal j;
  const IpForwardRow a{1, 0xFFFFFFFF, 0, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow b{0x0002000A, 0x0000FFFF, 0, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // c and sameHopOtherInterface share next hop 4 but sit on interfaces 12 and 13, so they must go
  // into separate groups.
  const IpForwardRow c{0x0003000A, 0x0000FFFF, 0, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow sameHopOtherInterface{0x0004000A, 0x0000FFFF, 0, 4, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A default route (dest and mask 0) on interface 11 with nonzero later fields. A deleted route
  // is recorded whole, so these fields must survive the round trip.
  const IpForwardRow def{0, 0, 0, 0x0101A8C0, 11, 4, 3, 0, 0, 25, 0, 0, 0, 0};
  for (const auto& r : {a, b, c, sameHopOtherInterface}) j.routeAdded(r);
  j.routeDeleted(def);
  // An old value of nullopt means the adapter had no NameServer before. The new value holds a tab,
  // a backslash and a newline, which must survive the tab- and line-separated text for the round
  // trip to hold.
  j.nameServerWritten("{x}", std::nullopt, "8.8.8.8,\t\\odd\n");
  j.leftByExit = true;
  j.dialUps = {"235959123", "odd\tname"};
  // parse returns an empty optional on failure, so the ASSERT stops the test before the
  // dereference.
  auto back = NetworkJournal::parse(j.serialize());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, j);
  // rfind with position 0 tests that serialize starts with this text. After the E line, each next
  // hop and interface pair gets one V line followed by its + lines: a and b both use hop 3 on
  // interface 11 and share one group.
  EXPECT_EQ(j.serialize().rfind("E\nV\t3.0.0.0\t11\n+\t1.0.0.0\t255.255.255.255\n+\t10.0.2.0\t255.255.0.0\nV\t4.0.0.0\t12\n", 0), 0u)
      << "routes through the same next hop and interface share one line";
  // The one-argument parse must return nothing for each text. Examples are a field of 99999999999,
  // which exceeds 4294967295, a + line with no V line before it, and a three-part address.
  for (const char* bad : {"X\t1", "A\t1\t2", "N\t{x}\t2\ta\tb", "A\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t99999999999",
                          "+\t1.0.0.0\t255.0.0.0", "V\t3.0.0.0\tx", "V\t3.0.0.0\t11\n+\t1.0.0\t255.0.0.0", "R", "R\t", "R\ta\tb"})
    EXPECT_FALSE(NetworkJournal::parse(bad)) << bad;
  // A record of the row-per-line form earlier versions wrote.
  auto earlier = NetworkJournal::parse("A\t1\t4294967295\t2\t3\t11\t3\t3\t0\t0\t25\t4294967295\t0\t0\t0\n");
  // A line of the row-per-line A form, with every field in decimal, still loads as one added
  // route.
  ASSERT_TRUE(earlier);
  ASSERT_EQ(earlier->addedRoutes.size(), 1u);
  // sameRoute holds although this row's other fields differ from a's, because a route is
  // identified by destination, mask, next hop and interface. Here 4294967295 is a's mask
  // 0xFFFFFFFF.
  EXPECT_TRUE(sameRoute(earlier->addedRoutes[0], a));

  // Changes that cancel out leave nothing to undo.
  NetworkJournal k;
  k.routeDeleted(def);
  // recreated keeps def's destination, mask, next hop and interface but changes type and metric1;
  // adding it must still cancel the deletion.
  IpForwardRow recreated = def;
  recreated.type = 3;
  recreated.metric1 = 1;
  k.routeAdded(recreated);
  // An add followed by a delete of the same route cancels as well.
  k.routeAdded(a);
  k.routeDeleted(a);
  k.nameServerWritten("{y}", std::string("1.1.1.1"), "8.8.8.8");
  k.nameServerWritten("{y}", std::string("8.8.8.8"), "1.1.1.1");
  EXPECT_TRUE(k.empty());
}

TEST(NetworkJournal, RestoreUndoesOnlyWhatIsStillTheClients) {
  testing::SimRig rig(lanMachine("192.168.1.1", "").dump());
  IpHelper& ip = *rig.p.ipHelper;
  Registry& reg = *rig.p.registry;
  // Snapshot of the route keys before any change; the restore must bring the table back to exactly
  // this.
  const auto start = routeKeys(ip);
  {
    NetworkChanges changes(ip, reg);
    std::vector<IpForwardRow> rows;
    ip.forwardTable(rows, true);
    // The test relies on the first row of the table being the LAN default route. rows[1] and
    // rows[2] are routes the system already has.
    IpForwardRow lanDefault = rows.front();
    changes.deleteRoute(lanDefault);
    IpForwardRow host = lanDefault;
    host.dest = *dottedToNetwork("203.0.113.11");
    host.mask = 0xFFFFFFFF;
    changes.createRoute(host);
    IpForwardRow gone = host;
    gone.dest = *dottedToNetwork("203.0.113.12");
    changes.createRoute(gone);
    // Removed by someone other than the client, so the restore must neither count it nor fail on
    // it.
    ip.deleteForwardEntry(gone);  // someone else removed it since
    changes.createRoute(rows[1]);  // a duplicate the system refuses: never recorded as added
    IpForwardRow refused = host;
    refused.dest = *dottedToNetwork("203.0.113.13");
    // The system refuses interface 65540, so createRoute returns nonzero. The next check expects
    // the stored record to equal the in-memory journal, so the refused route is in neither.
    refused.ifIndex = 65540;
    EXPECT_NE(changes.createRoute(refused), 0);
    EXPECT_EQ(storedRecord(reg), changes.journal().serialize()) << "the refused route left the stored record too";
    IpForwardRow otherInterface = rows[2];  // the LAN's own route, on the loopback interface
    // Same destination, mask and next hop as the LAN's own route, but on interface 1. Since the
    // interface is part of a route's identity, the system takes it as a new route and it is
    // recorded as the client's.
    otherInterface.ifIndex = 1;
    EXPECT_EQ(changes.createRoute(otherInterface), 0) << "not the route the system had: the client's";
    changes.writeNameServer(kLanAdapter, "8.8.8.8");
    changes.writeNameServer("{vpn}", "8.8.8.8");
    // {vpn} is changed outside the client after the client wrote it, so the restore must leave it
    // alone. Only the LAN adapter's server counts as put back.
    reg.writeValue(Hive::LocalMachine, std::string(kInterfaces) + "{vpn}", "NameServer", RegValue::string("9.9.9.9"));
    // killed here: no clean exit
  }
  // Only the stored record is read. The expected 2 removed routes are host and otherInterface, not
  // gone or the refused duplicate; the deleted LAN default comes back through 192.168.1.1.
  const UndoReport report = restoreAfterUncleanExit(ip, reg, *rig.p.ras);
  EXPECT_TRUE(report.hadRecord);
  EXPECT_FALSE(report.anyFailed());
  EXPECT_EQ(report.routesRemoved, 2);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"});
  EXPECT_EQ(report.nameServersBack, 1);
  EXPECT_EQ(routeKeys(ip), start);
  EXPECT_EQ(nameServer(reg, kLanAdapter), "192.168.1.1");
  EXPECT_EQ(nameServer(reg, "{vpn}"), "9.9.9.9") << "changed by someone else since: left alone";
  // A second restore finds no record, so the first restore cleared it.
  EXPECT_FALSE(restoreAfterUncleanExit(ip, reg, *rig.p.ras).hadRecord) << "the record is cleared";

  // A clean exit that put everything back leaves no record, also when someone
  // else removed one of the client's routes before it.
  NetworkChanges clean(ip, reg);
  clean.writeNameServer("{new}", "8.8.8.8");
  // With "" passed, the test expects every server this session wrote to be put back, so {new} ends
  // without a value.
  clean.restoreNameServersExcept("");
  IpForwardRow removedByOthers{};
  removedByOthers.dest = *dottedToNetwork("203.0.113.14");
  removedByOthers.mask = 0xFFFFFFFF;
  removedByOthers.nextHop = *dottedToNetwork("192.168.1.1");
  removedByOthers.ifIndex = 11;
  removedByOthers.proto = kRouteProtoNetMgmt;
  ASSERT_EQ(clean.createRoute(removedByOthers), 0);
  ip.deleteForwardEntry(removedByOthers);
  // closeAtExit's result is expected to be empty and no record is left, even though one recorded
  // route was already gone.
  EXPECT_TRUE(clean.closeAtExit().empty());
  EXPECT_FALSE(restoreAfterUncleanExit(ip, reg, *rig.p.ras).hadRecord);
  EXPECT_EQ(nameServer(reg, "{new}"), "<absent>");
}

TEST(NetworkJournal, ARecordOfAnEarlierVersionNeverGivesBackADialUpConnectionsDefaultRoute) {
  // An earlier version recorded every default route the lock deleted, the
  // dial-up connection's too; the connection is still up.
  json doc = machineWithDialUp();
  doc["network"]["routes"].erase(0);
  doc["network"]["routes"].erase(0);
  testing::SimRig rig(doc.dump());
  NetworkJournal earlier;
  IpForwardRow lan{0, 0, 0, *dottedToNetwork("192.168.1.1"), 11, 4, 2, 0, 0, 25, 0, 0, 0, 0};  // protocol 2: the system's
  IpForwardRow dialUp{0, 0, 0, *dottedToNetwork("172.16.9.21"), 101, 3, 3, 0, 0, 1, 0, 0, 0, 0};
  // The dial-up default route is recorded first, and its connection is still up. The restore is
  // expected to drop it with a log line and give back only the LAN's default route.
  earlier.routeDeleted(dialUp);
  earlier.routeDeleted(lan);
  Registry& reg = *rig.p.registry;
  reg.createKey(kNetworkRecordHive, kNetworkRecordKey);
  reg.writeValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, RegValue::string(earlier.serialize()));

  LogCapture log;
  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"}) << log.all();
  EXPECT_FALSE(report.anyFailed());
  const auto table = routeKeys(*rig.p.ipHelper);
  EXPECT_TRUE(table.count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11))) << "made again with protocol 3";
  EXPECT_FALSE(table.count(key("0.0.0.0", "0.0.0.0", "172.16.9.21", 101)));
  EXPECT_TRUE(log.has("network restore: default route 0.0.0.0/0.0.0.0 via 172.16.9.21 on interface 101 goes through a "
                      "dial-up connection; dropped"))
      << log.all();
  // Even with one entry dropped, the record is cleared after the restore.
  EXPECT_EQ(storedRecord(reg), "");
}

TEST(NetworkJournal, ARecordKeepsWhatItUnderstandsAroundLinesItDoesNot) {
  // A later version's lines, or damaged ones, among the lines this version
  // writes: the rest of the record is still owed to the user.
  json doc = lanMachine();
  doc["network"]["routes"].erase(0);  // the lock had deleted the LAN's default route
  testing::SimRig rig(doc.dump());
  NetworkJournal owed;
  // Braces set only dest, mask, a zero third field, nextHop and ifIndex; all later fields are
  // value-initialised to zero.
  owed.routeAdded(IpForwardRow{*dottedToNetwork("203.0.113.11"), 0xFFFFFFFF, 0, *dottedToNetwork("192.168.1.1"), 11});
  owed.routeDeleted(IpForwardRow{0, 0, 0, *dottedToNetwork("192.168.1.1"), 11, 4, 3, 0, 0, 25, 0, 0, 0, 0});
  owed.dialUps = {"1217101010"};
  std::string text = owed.serialize();
  text.insert(0, "Z6\t::/0\tfe80::1\t11\n");                      // a kind this version does not know
  text += "V\t10.9.9.9\tnot-a-number\n+\t198.51.100.0\t255.255.255.0\n";  // a damaged group: its routes are unknown
  text += "+\t192.0.2.0\t255.255.255.0\n";                          // a route outside any group
  text += "R\t\n";                                                  // a damaged dial-up line

  std::vector<std::string> skipped;
  const auto read = NetworkJournal::parse(text, skipped);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, owed);
  EXPECT_EQ(skipped, (std::vector<std::string>{"line 1 (Z6)", "line 6 (V)", "line 7 (+)", "line 8 (+)", "line 9 (R)"}));

  Registry& reg = *rig.p.registry;
  reg.createKey(kNetworkRecordHive, kNetworkRecordKey);
  reg.writeValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, RegValue::string(text));
  LogCapture log;
  // The stored text still has the lines parse skips; the restore must log them and undo the rest.
  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"}) << log.all();
  EXPECT_TRUE(routeKeys(*rig.p.ipHelper).count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11)));
  EXPECT_TRUE(log.has("network restore: the record's line 1 (Z6) is not understood; skipped, the rest is undone"))
      << log.all();
}

TEST(NetworkJournal, TheRestoreNoticeNamesAnUnreadableRoutingTable) {
  json doc = lanMachine();
  // Marking IP Helper as unavailable makes the routing table unreadable, so undoing the added
  // route fails.
  doc["network"]["iphlpapi_available"] = false;
  testing::SimRig rig(doc.dump());
  NetworkJournal left;
  left.routeAdded(IpForwardRow{*dottedToNetwork("203.0.113.11"), 0xFFFFFFFF, 0, *dottedToNetwork("192.168.1.1"), 11});
  rig.p.registry->createKey(kNetworkRecordHive, kNetworkRecordKey);
  rig.p.registry->writeValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, RegValue::string(left.serialize()));

  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, *rig.p.registry, *rig.p.ras);
  EXPECT_TRUE(report.anyFailed());
  Session english;
  // languageIndex 2 selects the English texts compared below.
  english.languageIndex = 2;
  SimCharMapping mapping;
  EXPECT_EQ(restoreNotice(report, Texts(english, mapping)),
            "The program did not exit cleanly last time.\r\n"
            "Could not undo its changes to the routes: the routing table cannot be read.\r\n"
            "The program will try again at its next start.");
  // A failed restore leaves the record untouched, which is what lets the next start try again, as
  // the notice promises.
  EXPECT_EQ(storedRecord(*rig.p.registry), left.serialize()) << "kept for the next start";
}

}  // namespace
}  // namespace zq::nettest
