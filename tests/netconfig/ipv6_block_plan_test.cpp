// What the IPv6 block lets through: the on-link prefixes of the computer's
// own global addresses, never a tunnel's or one wide enough to be the internet.
#include "netconfig/ipv6_block_plan.h"

#include <gtest/gtest.h>

namespace zq {
namespace ipv6_openings {

AdapterInfo adapter(std::uint32_t ifIndex, std::uint32_t ifType, std::vector<AdapterAddress6> addresses6) {
  AdapterInfo a;
  a.ifIndex = ifIndex;
  a.ifType = ifType;
  a.addresses6 = std::move(addresses6);
  return a;
}

TEST(Ipv6Openings, TheComputersOwnOnLinkPrefixesOnlyEachOnce) {
  const std::vector<AdapterInfo> adapters{
      adapter(1, 24, {{"::1", 128}}),
      adapter(11, 6, {{"fe80::1c2d:3e4f:5a6b:7c8d", 64}, {"240e:3b7:3241:8a00:1c2d:3e4f:5a6b:7c8d", 64},
                      {"240e:3b7:3241:8a00:9:8:7:6", 64},       // a temporary address, same prefix
                      {"2408:8207:1850:1a1::5", 128}}),         // from DHCPv6: itself only
      adapter(12, 71, {{"fd00:ab:cd:1::20", 64}}),             // Wi-Fi with a ULA
      adapter(13, kIfTypeTunnel, {{"2001:0:348b:fb58:1c2d:3e4f:5a6b:7c8d", 64}}),  // Teredo
      adapter(14, 6, {{"2400:cb00::1", 16}, {"not an address", 64}}),  // damaged rows
  };
  const Ipv6Openings o = ipv6Openings(adapters);
  EXPECT_EQ(o.prefixes, (std::vector<std::string>{"240e:3b7:3241:8a00::/64", "2408:8207:1850:1a1::5/128",
                                                  "fd00:ab:cd:1::/64"}));
  EXPECT_EQ(o.refused, std::vector<std::string>{"2400:cb00::1/16"});
  EXPECT_TRUE(hasInternetIpv6(adapters));
}

TEST(Ipv6Openings, LinkLocalOnlyIsNoIpv6ToTheInternet) {
  const std::vector<AdapterInfo> adapters{adapter(1, 24, {{"::1", 128}}), adapter(11, 6, {{"fe80::1", 64}})};
  EXPECT_FALSE(hasInternetIpv6(adapters));
  EXPECT_TRUE(ipv6Openings(adapters).prefixes.empty());
}

}  // namespace ipv6_openings
}  // namespace zq
