// The changes as they are recorded before they apply: where the record is
// stored, and in which values, so that earlier versions still read it.
#include <gtest/gtest.h>

#include <set>

#include "net_fixture.h"
#include "netconfig/network_changes.h"
#include "netconfig/network_restore.h"

namespace zq::nettest {
namespace network_changes {

// The IPv6 entries live in a value of their own, so an earlier version (which
// drops a whole record at the first line it does not know) still reads every
// IPv4 entry.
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

}  // namespace network_changes
}  // namespace zq::nettest
