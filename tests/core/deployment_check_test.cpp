// What the operator's build checks in the settings it packs: the addresses that
// point at this machine and the routes that are not "destination|mask".
#include "core/deployment_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/ini_document.h"

namespace zq {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DeploymentCheck, LoopbackHosts) {
  const struct {
    const char* host;
    bool loopback;
  } cases[] = {
      {"127.0.0.1", true},   {"127.10.20.30", true}, {"LocalHost", true}, {"::1", true},
      {"[::1]", true},       {"10.0.0.1", false},    {"128.0.0.1", false}, {"127.0.0.256", false},
      {"127.example.com", false}, {"vpn.example.com", false}, {"localhost.example.com", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << c.host;
}

TEST(DeploymentCheck, NamesEveryAddressOnLoopbackInAnyForm) {
  DeploymentSettings s;
  s.primaryNode = "127.0.0.1:18080";
  s.fallbackNode = "node2.example.net:8080";
  s.bannerPage = "http://localhost/zelqonclient/top.htm";
  s.shopPage = "https://[::1]:8443/product/index";
  s.supportPage = "http://user@127.0.0.1:80/chat?from=127.0.0.1";
  // Each finding is its section and key followed by the value, in the order primary, banner, shop,
  // support. The fallback node on an ordinary host is not reported.
  EXPECT_THAT(loopbackValues(s), ElementsAre("[service] primary=127.0.0.1:18080",
                                             "[pages] banner=http://localhost/zelqonclient/top.htm",
                                             "[pages] shop=https://[::1]:8443/product/index",
                                             "[pages] support=http://user@127.0.0.1:80/chat?from=127.0.0.1"));

  s.primaryNode = "203.0.113.7:80";
  // Loopback text that appears only in a path does not count, so only the host part of a page
  // address is judged.
  s.bannerPage = s.shopPage = s.supportPage = "https://www.example.net/127.0.0.1/localhost";
  EXPECT_THAT(loopbackValues(s), IsEmpty());
}

TEST(DeploymentCheck, RoutesThatAreNotDestinationAndMask) {  // a third field is ignored, as by the client
  const auto routes = IniDocument::parse(
      "[games]\n1=203.0.113.0|255.255.255.0\n2=203.0.113.0\n3=203.0.113.0|255.255.255\n"
      "[video]\n1=198.18.0.0 | 255.254.0.0\n2=198.18.0.0|255.254.0.0|x\n3=300.1.1.1|255.0.0.0\n4=1.2.3.4|255.0.0.0\n");
  EXPECT_THAT(malformedRoutes(routes),
              ElementsAre("[games] 2=203.0.113.0", "[games] 3=203.0.113.0|255.255.255",
                          "[video] 1=198.18.0.0 | 255.254.0.0", "[video] 3=300.1.1.1|255.0.0.0"));
}

}  // namespace
}  // namespace zq
