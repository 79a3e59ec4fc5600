// Web addresses split for a native HTTP client, and the ones it refuses.
#include "platform/http_address.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

// Refused cases give only the url and the refusal text; the other fields keep their defaults and
// are not checked.
struct AddressCase {
  std::string url;
  std::string refusal;  // "" when the address is accepted
  bool secure = false;
  std::string host;
  std::uint16_t port = 0;
  std::string target;
};

// Accepted addresses get the default port of their scheme (80 or 443) and a target that starts
// with "/", so a bare query becomes "/?a=1". Only lowercase http and https are taken, and ports
// must be 1 to 65535 written in digits. A host that is empty or has a user part, a backslash or a
// space is refused.
TEST(HttpAddress, SplitOrRefused) {
  const AddressCase cases[] = {
      {"http://127.0.0.1:18080/zelqonclient/top.htm", "", false, "127.0.0.1", 18080, "/zelqonclient/top.htm"},
      {"http://node.example", "", false, "node.example", 80, "/"},
      {"https://node.example?a=1", "", true, "node.example", 443, "/?a=1"},
      {"http://node.example:8080?u=中", "", false, "node.example", 8080, "/?u=中"},
      {"ftp://node.example/", "not a web address"},
      {"HTTP://node.example/", "not a web address"},
      {"node.example/", "not a web address"},
      {"http://node.example:0/", "bad port in the address"},
      {"http://node.example:65536/", "bad port in the address"},
      {"http://node.example:/", "bad port in the address"},
      {"http://node.example:8o/", "bad port in the address"},
      {"http://node.example:123456/", "bad port in the address"},
      {"http:///path", "bad address"},
      {"http://user@node.example/", "bad address"},
      {"http://node\\example/", "bad address"},
      {"http://node example/", "bad address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::string why;
    const auto address = splitHttpAddress(c.url, why);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(address);
      EXPECT_EQ(why, c.refusal);
      continue;
    }
    // ASSERT ends the test here and prints the refusal, so an empty optional is never dereferenced
    // below.
    ASSERT_TRUE(address) << why;
    EXPECT_EQ(address->secure, c.secure);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->target, c.target);
  }
}

}  // namespace
}  // namespace zq
