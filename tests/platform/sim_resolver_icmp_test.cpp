/*
 * Exercises the simulated host resolver and ICMP echo against a network document. The document
 * maps host names to address lists and addresses to echo behaviours. Resolution is checked for
 * names, dotted text and malformed input. Echo results are checked per address for reply count,
 * round-trip time and error, then for the loss rate over many tries, and finally for real elapsed
 * time when echo_time_scale is 1.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

// echo_time_scale 0 scales the simulated round trip to no sleep, so the table-driven cases run
// without waiting; the last test sets it to 1 to measure the delay.
const char* kNet = R"({
  "echo_time_scale": 0,
  "hosts": {"Node.Example": ["203.0.113.11", "203.0.113.12"], "broken.example": ["not-an-ip"]},
  "echo": {
    "203.0.113.11": {"rtt_ms": 35},
    "203.0.113.12": {"rtt_ms": 5000},
    "203.0.113.17": {"never_answers": true},
    "198.51.100.47": {"rtt_ms": 80, "loss": 0.5},
    "198.51.100.99": {"error": true}
  }})";

TEST(SimResolver, HostsTableDottedTextAndUnknownNames) {
  SimRig rig(kNet);
  HostResolver& r = *rig.p.resolver;
  EXPECT_EQ(r.resolveIpv4("node.example"), (std::vector<std::uint32_t>{0xCB00710B, 0xCB00710C}));
  EXPECT_EQ(r.resolveIpv4("198.51.100.41"), (std::vector<std::uint32_t>{0xC6336429}));
  EXPECT_EQ(r.resolveIpv4("localhost"), (std::vector<std::uint32_t>{0x7F000001}));
  EXPECT_TRUE(r.resolveIpv4("unknown.example").empty());
  // A listed name whose only entry is not a dotted quad resolves to nothing, as do an empty name
  // and an octet above 255.
  EXPECT_TRUE(r.resolveIpv4("broken.example").empty());
  EXPECT_TRUE(r.resolveIpv4("").empty());
  EXPECT_TRUE(r.resolveIpv4("1.2.3.256").empty());
}

TEST(SimIcmpEcho, AnswersFromTheEchoTable) {
  SimRig rig(kNet);
  IcmpEcho& e = *rig.p.icmp;
  EchoParams params;
  params.timeoutMs = 1000;

  struct Case {
    const char* address;
    int replies;
    std::uint32_t rtt;
    bool error;
  } cases[] = {
      {.address = "203.0.113.11", .replies = 1, .rtt = 35, .error = false},
      {.address = "node.example", .replies = 1, .rtt = 35, .error = false},    // by name: the first address
      {.address = "203.0.113.12", .replies = 0, .rtt = 1000, .error = false},  // slower than the time-out
      {.address = "203.0.113.17", .replies = 0, .rtt = 1000, .error = false},  // never answers
      {.address = "192.0.2.1", .replies = 0, .rtt = 1000, .error = false},     // not listed: no answer
      {.address = "127.0.0.1", .replies = 1, .rtt = 0, .error = false},        // loopback always answers
      {.address = "198.51.100.99", .replies = 0, .rtt = 0, .error = true},     // cannot be sent
      {.address = "unknown.example", .replies = 0, .rtt = 0, .error = true},   // cannot be resolved
  };
  // A reply slower than the time-out and a silent address both report no reply with the time-out
  // as the round trip. An address that cannot be sent to or resolved reports an error with zero
  // time.
  for (const auto& c : cases) {
    EchoResult r = e.echo(c.address, params);
    EXPECT_EQ(r.replies, c.replies) << c.address;
    EXPECT_EQ(r.roundTripMs, c.rtt) << c.address;
    EXPECT_EQ(r.error, c.error) << c.address;
  }

  int answered = 0;
  // With loss 0.5, 400 tries give about 200 replies; the window from 120 to 280 keeps random draws
  // from failing the check.
  for (int i = 0; i < 400; ++i) answered += e.echo("198.51.100.47", params).replies;
  EXPECT_GT(answered, 120);  // half are lost
  EXPECT_LT(answered, 280);
}

TEST(SimIcmpEcho, SleepsTheScaledRoundTrip) {
  SimRig rig(R"({"echo_time_scale": 1.0, "echo": {"203.0.113.11": {"rtt_ms": 60}, "203.0.113.17": {"never_answers": true}}})");
  EchoParams params;
  params.timeoutMs = 120;
  auto timed = [&](const char* address) {
    auto start = std::chrono::steady_clock::now();
    rig.p.icmp->echo(address, params);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  // Elapsed time is checked only as a lower bound: at least the 60 ms round trip for the answering
  // address, and at least the 120 ms time-out for the silent one.
  EXPECT_GE(timed("203.0.113.11"), 60);
  EXPECT_GE(timed("203.0.113.17"), 120);
}

}  // namespace
}  // namespace zq
