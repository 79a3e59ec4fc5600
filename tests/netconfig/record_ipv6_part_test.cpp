// The record across versions: the IPv6 entries live in a value of their own,
// so an earlier version (which drops a whole record at the first line it does
// not know) still reads every IPv4 entry; and a record written by an earlier
// version is undone whole.
#include <gtest/gtest.h>

#include <set>

#include "net_fixture.h"
#include "netconfig/network_journal.h"
#include "support/sim_rig.h"

namespace zq::nettest {
namespace record_ipv6_part {

using nlohmann::json;

std::string storedValue(Registry& reg, const char* name) {
  RegValue v;
  if (reg.readValue(kNetworkRecordHive, kNetworkRecordKey, name, v) != RegResult::Ok) return "<absent>";
  return v.str;
}

std::string nameServerAt(Registry& reg, const std::string& path) {
  RegValue v;
  return reg.readValue(Hive::LocalMachine, path, "NameServer", v) == RegResult::Ok ? v.str : "<absent>";
}

TEST(RecordAcrossVersions, TheIpv6EntriesAreInAValueTheEarlierVersionNeverReads) {
  testing::SimRig rig(dualStackLanMachine("240e:56:4000:8000::69").dump());
  Registry& reg = *rig.p.registry;
  NetworkChanges changes(*rig.p.ipHelper, reg);
  ASSERT_EQ(changes.createRoute(IpForwardRow{*dottedToNetwork("203.0.113.11"), 0xFFFFFFFF, 0,
                                             *dottedToNetwork("192.168.1.1"), 11, 4, 3, 0, 0, 25}),
            0);
  ASSERT_TRUE(changes.writeNameServer(kLanAdapter, "8.8.8.8,8.8.4.4"));
  ASSERT_TRUE(changes.writeNameServer(kLanAdapter, "", true));

  // The first value holds only the kinds of line the earlier version knows.
  const std::string main = storedValue(reg, kNetworkJournalValue);
  const std::set<char> earlierKinds{'E', 'V', '+', 'A', 'D', 'N', 'R'};
  for (std::size_t at = 0; at < main.size(); at = main.find('\n', at) + 1)
    EXPECT_TRUE(earlierKinds.count(main[at])) << main.substr(at, main.find('\n', at) - at);
  std::vector<std::string> skipped;
  const auto read = NetworkJournal::parse(main, skipped);
  ASSERT_TRUE(read);
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(read->addedRoutes.size(), 1u);
  ASSERT_EQ(read->nameServers.size(), 1u);
  EXPECT_FALSE(read->nameServers[0].ipv6);
  EXPECT_EQ(main, "V\t192.168.1.1\t11\n+\t203.0.113.11\t255.255.255.255\nN\t" + std::string(kLanAdapter) +
                      "\t1\t\t8.8.8.8,8.8.4.4\n");
  EXPECT_EQ(storedValue(reg, kNetworkJournalIpv6Value),
            "N\t" + std::string(kLanAdapter) + "\t1\t240e:56:4000:8000::69\t\n");

  // Killed here: the next start gives both families back and removes both values.
  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_EQ(report.nameServersBack, 2);
  EXPECT_EQ(nameServerAt(reg, std::string(kInterfaces6) + kLanAdapter), "240e:56:4000:8000::69");
  EXPECT_EQ(nameServerAt(reg, std::string(kInterfaces) + kLanAdapter), "");  // empty before, as DHCP leaves it
  EXPECT_EQ(storedValue(reg, kNetworkJournalValue), "<absent>");
  EXPECT_EQ(storedValue(reg, kNetworkJournalIpv6Value), "<absent>");
}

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

}  // namespace record_ipv6_part
}  // namespace zq::nettest
