// The record of network changes in the machine key, and the one start that
// undoes a record an earlier version left in the user's settings key (which
// any program of the user can write) only in the directions that cannot be
// turned against the computer.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/network_changes.h"
#include "netconfig/network_record.h"
#include "netconfig/network_restore.h"
#include "netconfig/old_record_trust.h"

namespace zq::nettest {
namespace {

using nlohmann::json;

constexpr const char* kGoogle = "8.8.8.8,8.8.4.4";

IpForwardRow row(const std::string& dest, const std::string& mask, const std::string& hop, std::uint32_t ifIndex) {
  return IpForwardRow{*dottedToNetwork(dest), *dottedToNetwork(mask), 0, *dottedToNetwork(hop), ifIndex, 4, 3, 0, 0,
                      25, 0, 0, 0, 0};
}

// The LAN machine as the judging sees it: adapter kLanAdapter on interface 11,
// 192.168.1.100/24, holding the client's Google list.
OldRecordContext lanNow() {
  OldRecordContext now;
  AdapterInfo lan;
  lan.name = kLanAdapter;
  lan.ifIndex = 11;
  now.adapters = {lan};
  now.addresses = {IpAddrRow{*dottedToNetwork("192.168.1.100"), 11, *dottedToNetwork("255.255.255.0")}};
  now.nameServers[kLanAdapter] = kGoogle;
  now.clientDnsLists = {kGoogle};
  return now;
}

NameServerChange nameServerChange(const std::string& adapter, const std::string& original, const std::string& written) {
  return NameServerChange{adapter, true, original, {written}};
}

TEST(OldRecord, OnlyTheClientsOwnKindOfEntryNameIsHungUp) {
  for (const char* own : {"1217155538123", "010100000", "1231235959999"}) EXPECT_TRUE(isClientEntryName(own)) << own;
  for (const char* foreign : {"Office VPN", "", "12171555", "12171555381234", "1317155538123", "1200155538123",
                              "1217 155538123", "\xef\xbc\x91\x32\x31\x37\x31\x35\x35\x35\x33\x38"})
    EXPECT_FALSE(isClientEntryName(foreign)) << foreign;
}

// Each hostile part of an old record is refused, with a line in the log; the
// rest of the same record is undone.
TEST(OldRecord, AHostileRecordIsRefusedPartByPartAndEachRefusalLogged) {
  struct Case {
    const char* what;
    std::function<void(NetworkJournal&, OldRecordContext&)> make;
    std::string logged;
  } cases[] = {
      {"a default route on an unknown interface",
       [](NetworkJournal& j, OldRecordContext&) { j.deletedDefaultRoutes.push_back(row("0.0.0.0", "0.0.0.0", "192.168.1.1", 77)); },
       "default route 0.0.0.0/0.0.0.0 via 192.168.1.1 on interface 77 is on no adapter present; not made"},
      {"a default route through a gateway that is not a neighbour",
       [](NetworkJournal& j, OldRecordContext&) { j.deletedDefaultRoutes.push_back(row("0.0.0.0", "0.0.0.0", "203.0.113.66", 11)); },
       "default route 0.0.0.0/0.0.0.0 via 203.0.113.66 on interface 11: its gateway is no neighbour on that adapter; not made"},
      {"a route to make that is not a default route",
       [](NetworkJournal& j, OldRecordContext&) { j.deletedDefaultRoutes.push_back(row("8.8.8.8", "255.255.255.255", "192.168.1.1", 11)); },
       "route 8.8.8.8/255.255.255.255 via 192.168.1.1 on interface 11 is not a default route; not made"},
      {"a foreign entry name",
       [](NetworkJournal& j, OldRecordContext&) { j.dialUps.push_back("Office VPN"); },
       "the connection \"Office VPN\" is not under one of the client's entry names; not hung up"},
      {"an unknown adapter",
       [](NetworkJournal& j, OldRecordContext&) { j.nameServers.push_back(nameServerChange("{nowhere}", "", kGoogle)); },
       "NameServer of adapter {nowhere}: no such adapter; left alone"},
      {"a foreign DNS list the adapter holds now",
       [](NetworkJournal& j, OldRecordContext& now) {
         now.nameServers[kLanAdapter] = "203.0.113.53";
         j.nameServers.push_back(nameServerChange(kLanAdapter, "", "203.0.113.53"));
       },
       "NameServer of adapter " + std::string(kLanAdapter) + " holds no list this client writes; left alone"},
      {"a list the record says it wrote, which the adapter does not hold",
       [](NetworkJournal& j, OldRecordContext&) { j.nameServers.push_back(nameServerChange(kLanAdapter, "", "223.5.5.5,223.6.6.6")); },
       "NameServer of adapter " + std::string(kLanAdapter) + " holds no list this client writes; left alone"},
  };
  // What every case's record holds besides, and keeps.
  const IpForwardRow added = row("203.0.113.11", "255.255.255.255", "192.168.1.1", 11);
  const IpForwardRow lanDefault = row("0.0.0.0", "0.0.0.0", "192.168.1.1", 11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkJournal old;
    old.addedRoutes = {added};
    old.deletedDefaultRoutes = {lanDefault};
    old.dialUps = {"1217155538123"};
    OldRecordContext now = lanNow();
    c.make(old, now);

    LogCapture log;
    const NetworkJournal trusted = trustedPartOfOldRecord(old, now);
    EXPECT_TRUE(log.has(c.logged)) << log.all();
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(trusted.addedRoutes, old.addedRoutes);
    EXPECT_EQ(trusted.deletedDefaultRoutes, std::vector<IpForwardRow>{lanDefault});
    EXPECT_EQ(trusted.dialUps, std::vector<std::string>{"1217155538123"});
    EXPECT_TRUE(trusted.nameServers.empty());
  }
}

TEST(OldRecord, ANameServerIsGivenBackWithoutAnAddressFromTheRecord) {
  NetworkJournal old;
  old.nameServers = {nameServerChange(kLanAdapter, "203.0.113.53", kGoogle)};
  LogCapture log;
  const NetworkJournal trusted = trustedPartOfOldRecord(old, lanNow());
  ASSERT_EQ(trusted.nameServers.size(), 1u);
  EXPECT_EQ(trusted.nameServers[0].original, "") << "emptied: the adapter takes DHCP's servers";
  EXPECT_TRUE(trusted.nameServers[0].hadValue);
  EXPECT_EQ(trusted.nameServers[0].written, std::vector<std::string>{kGoogle});
  EXPECT_TRUE(log.has("the servers the record names are not written")) << log.all();

  old.nameServers[0].hadValue = false;  // there was none before: it is removed again
  EXPECT_FALSE(trustedPartOfOldRecord(old, lanNow()).nameServers.at(0).hadValue);
}

std::string valueAt(Registry& registry, Hive hive, const std::string& key) {
  RegValue v;
  return registry.readValue(hive, key, kNetworkJournalValue, v) == RegResult::Ok ? v.str : "<absent>";
}

// The record a run keeps lands in the machine key, which the run closed to
// everyone but Administrators and SYSTEM; never in the user's settings.
TEST(OldRecord, TheRunsRecordIsInTheAdministratorsOnlyMachineKey) {
  testing::SimRig rig(lanMachine().dump());
  NetworkChanges changes(*rig.p.ipHelper, *rig.p.registry);
  ASSERT_EQ(changes.createRoute(row("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)), 0);
  const json disk = rig.disk();
  ASSERT_TRUE(disk["registry"].contains("HKLM\\SOFTWARE\\zelqondtsoftclient")) << disk["registry"].dump(1);
  const json& key = disk["registry"]["HKLM\\SOFTWARE\\zelqondtsoftclient"];
  EXPECT_EQ(key.value("admin_only", false), true) << disk["registry"].dump(1);
  EXPECT_TRUE(key["values"].contains(kNetworkJournalValue));
  EXPECT_EQ(valueAt(*rig.p.registry, Hive::CurrentUser, kSettings), "<absent>");
}

// An earlier version's record in the user's settings, hostile in parts: the
// first start undoes the rest and removes it; no address of it is written,
// nothing of it reaches the machine's record, and the next start finds nothing.
TEST(OldRecord, TheFirstStartUndoesTheOldUserRecordOnceAndRemovesIt) {
  json doc = lanMachine(kGoogle);
  doc["network"]["routes"].erase(0);  // the LAN's default route, deleted by the earlier version
  doc["network"]["routes"].push_back(route("203.0.113.11", "255.255.255.255", "192.168.1.1", 11));
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + "{other}"]["values"]["NameServer"] = "203.0.113.53";
  testing::SimRig rig(doc.dump());
  NetworkJournal old;
  old.routeAdded(row("203.0.113.11", "255.255.255.255", "192.168.1.1", 11));
  old.routeDeleted(row("0.0.0.0", "0.0.0.0", "192.168.1.1", 11));
  old.routeDeleted(row("0.0.0.0", "0.0.0.0", "10.66.0.1", 11));  // no neighbour: not made
  old.nameServerWritten(kLanAdapter, "203.0.113.99", kGoogle);   // the "original" is a foreign server
  old.nameServerWritten("{other}", "", "203.0.113.53");          // an adapter the computer lacks: left alone
  Registry& reg = *rig.p.registry;
  reg.createKey(Hive::CurrentUser, kSettings);
  reg.writeValue(Hive::CurrentUser, kSettings, kNetworkJournalValue, RegValue::string(old.serialize()));

  LogCapture log;
  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_TRUE(report.hadRecord);
  EXPECT_EQ(report.routesRemoved, 1);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"}) << log.all();
  EXPECT_EQ(report.nameServersBack, 1);
  const auto table = routeKeys(*rig.p.ipHelper);
  EXPECT_TRUE(table.count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11)));
  EXPECT_FALSE(table.count(key("0.0.0.0", "0.0.0.0", "10.66.0.1", 11)));
  EXPECT_FALSE(table.count(key("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)));
  EXPECT_EQ(nameServer(reg, kLanAdapter), "") << "emptied, not the record's 203.0.113.99";
  EXPECT_EQ(nameServer(reg, "{other}"), "203.0.113.53");
  EXPECT_EQ(valueAt(reg, Hive::CurrentUser, kSettings), "<absent>");
  EXPECT_EQ(valueAt(reg, kNetworkRecordHive, kNetworkRecordKey), "<absent>");

  LogCapture again;
  EXPECT_FALSE(restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras).hadRecord) << again.all();
}

// The changes are the computer's: a record left while one Windows user ran the
// client is undone by the start of another, whose own settings hold nothing.
TEST(OldRecord, AnotherUsersStartGivesBackTheMachinesRecord) {
  json doc = lanMachine();
  doc["current_user"] = "alice";
  testing::SimRig rig(doc.dump());
  {
    NetworkChanges changes(*rig.p.ipHelper, *rig.p.registry);
    ASSERT_EQ(changes.createRoute(row("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)), 0);
    ASSERT_TRUE(changes.writeNameServer(kLanAdapter, kGoogle));
  }  // killed: the record stays
  rig.machine->update([](json& d) { d["current_user"] = "bob"; });
  EXPECT_EQ(valueAt(*rig.p.registry, Hive::CurrentUser, kSettings), "<absent>") << "bob's settings are his own";

  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, *rig.p.registry, *rig.p.ras);
  EXPECT_EQ(report.routesRemoved, 1);
  EXPECT_EQ(report.nameServersBack, 1);
  EXPECT_FALSE(routeKeys(*rig.p.ipHelper).count(key("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)));
  EXPECT_EQ(nameServer(*rig.p.registry, kLanAdapter), "");
  EXPECT_EQ(valueAt(*rig.p.registry, kNetworkRecordHive, kNetworkRecordKey), "<absent>");
}

}  // namespace
}  // namespace zq::nettest
