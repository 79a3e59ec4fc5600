// The restore at start: what a killed run, or an exit that could not undo
// everything, left in the record is undone while the system still holds what
// the client set; a record of an earlier version too.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "netconfig/network_changes.h"
#include "netconfig/network_notices.h"
#include "netconfig/network_restore.h"
#include "platform/sim/sim_char_mapping.h"

namespace zq::nettest {
namespace network_restore {

using nlohmann::json;

// The record's text as stored in the settings; "" when there is none.
std::string storedRecord(Registry& registry) {
  RegValue v;
  if (registry.readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) != RegResult::Ok) return "";
  return v.str;
}

TEST(NetworkJournal, RestoreUndoesOnlyWhatIsStillTheClients) {
  testing::SimRig rig(lanMachine("192.168.1.1", "").dump());
  IpHelper& ip = *rig.p.ipHelper;
  Registry& reg = *rig.p.registry;
  const auto start = routeKeys(ip);
  {
    NetworkChanges changes(ip, reg);
    std::vector<IpForwardRow> rows;
    ip.forwardTable(rows, true);
    IpForwardRow lanDefault = rows.front();
    changes.deleteRoute(lanDefault);
    IpForwardRow host = lanDefault;
    host.dest = *dottedToNetwork("203.0.113.11");
    host.mask = 0xFFFFFFFF;
    changes.createRoute(host);
    IpForwardRow gone = host;
    gone.dest = *dottedToNetwork("203.0.113.12");
    changes.createRoute(gone);
    ip.deleteForwardEntry(gone);  // someone else removed it since
    changes.createRoute(rows[1]);  // a duplicate the system refuses: never recorded as added
    IpForwardRow refused = host;
    refused.dest = *dottedToNetwork("203.0.113.13");
    refused.ifIndex = 65540;
    EXPECT_NE(changes.createRoute(refused), 0);
    EXPECT_EQ(storedRecord(reg), changes.journal().serialize()) << "the refused route left the stored record too";
    IpForwardRow otherInterface = rows[2];  // the LAN's own route, on the loopback interface
    otherInterface.ifIndex = 1;
    EXPECT_EQ(changes.createRoute(otherInterface), 0) << "not the route the system had: the client's";
    changes.writeNameServer(kLanAdapter, "8.8.8.8");
    changes.writeNameServer("{vpn}", "8.8.8.8");
    reg.writeValue(Hive::LocalMachine, std::string(kInterfaces) + "{vpn}", "NameServer", RegValue::string("9.9.9.9"));
    // killed here: no clean exit
  }
  const UndoReport report = restoreAfterUncleanExit(ip, reg, *rig.p.ras);
  EXPECT_TRUE(report.hadRecord);
  EXPECT_FALSE(report.anyFailed());
  EXPECT_EQ(report.routesRemoved, 2);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"});
  EXPECT_EQ(report.nameServersBack, 1);
  EXPECT_EQ(routeKeys(ip), start);
  EXPECT_EQ(nameServer(reg, kLanAdapter), "192.168.1.1");
  EXPECT_EQ(nameServer(reg, "{vpn}"), "9.9.9.9") << "changed by someone else since: left alone";
  EXPECT_FALSE(restoreAfterUncleanExit(ip, reg, *rig.p.ras).hadRecord) << "the record is cleared";

  // A clean exit that put everything back leaves no record, also when someone
  // else removed one of the client's routes before it.
  NetworkChanges clean(ip, reg);
  clean.writeNameServer("{new}", "8.8.8.8");
  clean.restoreNameServersExcept("");
  IpForwardRow removedByOthers{};
  removedByOthers.dest = *dottedToNetwork("203.0.113.14");
  removedByOthers.mask = 0xFFFFFFFF;
  removedByOthers.nextHop = *dottedToNetwork("192.168.1.1");
  removedByOthers.ifIndex = 11;
  removedByOthers.proto = kRouteProtoNetMgmt;
  ASSERT_EQ(clean.createRoute(removedByOthers), 0);
  ip.deleteForwardEntry(removedByOthers);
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
  EXPECT_EQ(storedRecord(reg), "");
}

TEST(NetworkJournal, TheRestoreNoticeNamesAnUnreadableRoutingTable) {
  json doc = lanMachine();
  doc["network"]["iphlpapi_available"] = false;
  testing::SimRig rig(doc.dump());
  NetworkJournal left;
  left.routeAdded(IpForwardRow{*dottedToNetwork("203.0.113.11"), 0xFFFFFFFF, 0, *dottedToNetwork("192.168.1.1"), 11});
  rig.p.registry->createKey(kNetworkRecordHive, kNetworkRecordKey);
  rig.p.registry->writeValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, RegValue::string(left.serialize()));

  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, *rig.p.registry, *rig.p.ras);
  EXPECT_TRUE(report.anyFailed());
  Session english;
  english.languageIndex = 2;
  SimCharMapping mapping;
  EXPECT_EQ(restoreNotice(report, Texts(english, mapping)),
            "The program did not exit cleanly last time.\r\n"
            "Could not undo its changes to the routes: the routing table cannot be read.\r\n"
            "The program will try again at its next start.");
  EXPECT_EQ(storedRecord(*rig.p.registry), left.serialize()) << "kept for the next start";
}

// A record written by an earlier version is undone whole.
TEST(RecordAcrossVersions, ARecordInTheEarlierVersionsFormatIsUndoneWhole) {
  json doc = dualStackLanMachine();
  doc["network"]["routes"].erase(0);  // the lock had deleted the LAN's default route
  doc["network"]["routes"].push_back(route("203.0.113.11", "255.255.255.255", "192.168.1.1", 11, 4, 25));
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "8.8.8.8,8.8.4.4";
  testing::SimRig rig(doc.dump());
  Registry& reg = *rig.p.registry;
  // Written by the earlier version: an added route in its group, the deleted
  // default route as a whole row (192.168.1.1 is 16885952 in network order),
  // a "NameServer" it wrote, a dial-up connection it dialled.
  const std::string earlier = "V\t192.168.1.1\t11\n"
                              "+\t203.0.113.11\t255.255.255.255\n"
                              "D\t0\t0\t0\t16885952\t11\t4\t3\t0\t0\t25\t0\t0\t0\t0\n"
                              "N\t" + std::string(kLanAdapter) + "\t0\t\t8.8.8.8,8.8.4.4\n"
                              "R\t1217101010\n";
  reg.createKey(kNetworkRecordHive, kNetworkRecordKey);
  reg.writeValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, RegValue::string(earlier));

  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_EQ(report.routesRemoved, 1);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"});
  EXPECT_EQ(report.nameServersBack, 1);
  const auto routes = routeKeys(*rig.p.ipHelper);
  EXPECT_TRUE(routes.count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11)));
  EXPECT_FALSE(routes.count(key("203.0.113.11", "255.255.255.255", "192.168.1.1", 11)));
  EXPECT_EQ(nameServerAt(reg, std::string(kInterfaces) + kLanAdapter), "<absent>");
  EXPECT_EQ(nameServerAt(reg, std::string(kInterfaces6) + kLanAdapter), "240e:56:4000:8000::69") << "not touched";
  EXPECT_EQ(storedValue(reg, kNetworkJournalValue), "<absent>");
}

}  // namespace network_restore
}  // namespace zq::nettest
