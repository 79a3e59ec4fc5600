// The record of network changes in its text form: what it keeps of a change,
// how it reads back, and what it makes of lines it does not understand.
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "netconfig/network_record.h"
#include "netconfig/network_restore.h"

namespace zq::nettest {
namespace network_record {

using nlohmann::json;

TEST(NetworkJournal, RecordRoundTripsAndRejectsOtherText) {
  // An added route is kept by what identifies it (destination, mask, next hop,
  // interface); a deleted default route whole, to be made again as it was.
  NetworkJournal j;
  const IpForwardRow a{1, 0xFFFFFFFF, 0, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow b{0x0002000A, 0x0000FFFF, 0, 3, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow c{0x0003000A, 0x0000FFFF, 0, 4, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow sameHopOtherInterface{0x0004000A, 0x0000FFFF, 0, 4, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const IpForwardRow def{0, 0, 0, 0x0101A8C0, 11, 4, 3, 0, 0, 25, 0, 0, 0, 0};
  for (const auto& r : {a, b, c, sameHopOtherInterface}) j.routeAdded(r);
  j.routeDeleted(def);
  j.nameServerWritten("{x}", std::nullopt, "8.8.8.8,\t\\odd\n");
  j.leftByExit = true;
  j.dialUps = {"235959123", "odd\tname"};
  auto back = NetworkJournal::parse(j.serialize());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, j);
  EXPECT_EQ(j.serialize().rfind("E\nV\t3.0.0.0\t11\n+\t1.0.0.0\t255.255.255.255\n+\t10.0.2.0\t255.255.0.0\nV\t4.0.0.0\t12\n", 0), 0u)
      << "routes through the same next hop and interface share one line";
  for (const char* bad : {"X\t1", "A\t1\t2", "N\t{x}\t2\ta\tb", "A\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t99999999999",
                          "+\t1.0.0.0\t255.0.0.0", "V\t3.0.0.0\tx", "V\t3.0.0.0\t11\n+\t1.0.0\t255.0.0.0", "R", "R\t", "R\ta\tb"})
    EXPECT_FALSE(NetworkJournal::parse(bad)) << bad;
  // A record of the row-per-line form earlier versions wrote.
  auto earlier = NetworkJournal::parse("A\t1\t4294967295\t2\t3\t11\t3\t3\t0\t0\t25\t4294967295\t0\t0\t0\n");
  ASSERT_TRUE(earlier);
  ASSERT_EQ(earlier->addedRoutes.size(), 1u);
  EXPECT_TRUE(sameRoute(earlier->addedRoutes[0], a));

  // Changes that cancel out leave nothing to undo.
  NetworkJournal k;
  k.routeDeleted(def);
  IpForwardRow recreated = def;
  recreated.type = 3;
  recreated.metric1 = 1;
  k.routeAdded(recreated);
  k.routeAdded(a);
  k.routeDeleted(a);
  k.nameServerWritten("{y}", std::string("1.1.1.1"), "8.8.8.8");
  k.nameServerWritten("{y}", std::string("8.8.8.8"), "1.1.1.1");
  EXPECT_TRUE(k.empty());
}

TEST(NetworkJournal, ARecordKeepsWhatItUnderstandsAroundLinesItDoesNot) {
  // A later version's lines, or damaged ones, among the lines this version
  // writes: the rest of the record is still owed to the user.
  json doc = lanMachine();
  doc["network"]["routes"].erase(0);  // the lock had deleted the LAN's default route
  testing::SimRig rig(doc.dump());
  NetworkJournal owed;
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
  const UndoReport report = restoreAfterUncleanExit(*rig.p.ipHelper, reg, *rig.p.ras);
  EXPECT_EQ(report.defaultRoutesBack, std::vector<std::string>{"192.168.1.1"}) << log.all();
  EXPECT_TRUE(routeKeys(*rig.p.ipHelper).count(key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11)));
  EXPECT_TRUE(log.has("network restore: the record's line 1 (Z6) is not understood; skipped, the rest is undone"))
      << log.all();
}

}  // namespace network_record
}  // namespace zq::nettest
