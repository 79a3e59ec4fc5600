#include <gtest/gtest.h>

#include <cstdio>

#include "platform/md5.h"
#include "platform/posix/posix_icmp.h"
#include "platform/posix/posix_resolver.h"

namespace zq {
namespace {

// Lower-case hex, two digits per digest byte, so always 32 characters.
std::string hex(const std::array<std::uint8_t, 16>& d) {
  std::string out;
  char buf[3];
  for (auto b : d) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

TEST(Md5Digest, Rfc1321Vectors) {
  EXPECT_EQ(hex(md5Digest("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(hex(md5Digest("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(md5Digest("12345678901234567890123456789012345678901234567890123456789012345678901234567890")),
            "57edf4a22be3c955ac49da2e2107b67a");
  // The embedded NUL must be hashed like any other byte: both forms carry all 3 bytes.
  EXPECT_EQ(hex(md5Digest(std::string_view("a\0b", 3))), hex(md5Digest(std::string("a\0b", 3))));
}

TEST(PosixHostResolver, ResolvesLoopbackAndDottedText) {
  PosixHostResolver r;
  EXPECT_EQ(r.resolveIpv4("127.0.0.1"), std::vector<std::uint32_t>{0x7F000001});
  auto local = r.resolveIpv4("localhost");
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(local.front() >> 24, 127u);
  EXPECT_TRUE(r.resolveIpv4("").empty());
  EXPECT_TRUE(r.resolveIpv4("no-such-host.invalid").empty());
}

TEST(PosixIcmpEcho, EchoesLoopback) {
  if (!PosixIcmpEcho::available()) GTEST_SKIP() << "no ICMP socket can be opened here";
  PosixHostResolver resolver;
  PosixIcmpEcho echo(resolver);
  EchoParams params;
  params.timeoutMs = 2000;
  params.payloadSize = 32;
  EchoResult r = echo.echo("127.0.0.1", params);
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.replies, 1);
  EXPECT_LT(r.roundTripMs, 2000u);
  EXPECT_TRUE(echo.echo("no-such-host.invalid", params).error);
}

}  // namespace
}  // namespace zq
