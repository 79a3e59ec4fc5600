/*
 * Simulates an ICMP echo. Inside inspect it resolves the host, takes its "echo" entry or
 * "echo_default", and copies the behaviour out. After inspect returns, it draws jitter and loss
 * and sleeps the scaled time. It reports an error for an unresolved host or an entry marked
 * "error". A lost reply reports zero replies after the full time-out; otherwise it reports one
 * reply with the rounded round trip.
 */
#include "platform/sim/sim_icmp.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "platform/sim/sim_json.h"
#include "platform/sim/sim_resolver.h"

namespace zq {

namespace {

struct Behaviour {
  bool resolved = false;
  bool error = false;
  bool answers = false;
  double rttMs = 0;
  double jitterMs = 0;
  double loss = 0;
  double timeScale = 1.0;
};

double uniform01() {
  // One generator per thread, so concurrent echoes share no generator state.
  thread_local std::mt19937_64 rng{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

void sleepScaled(double ms, double scale) {
  double real = ms * scale;
  if (real > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(real * 1000)));
}

}  // namespace

EchoResult SimIcmpEcho::echo(const std::string& address, const EchoParams& params) {
  Behaviour b;
  machine_.inspect([&](const nlohmann::json& doc) {
    // A negative scale clamps to 0, which skips the sleep entirely.
    b.timeScale = std::max(0.0, sim::numberOr(doc, "echo_time_scale", 1.0));
    auto addrs = SimHostResolver::resolveIn(doc, address);
    if (addrs.empty()) return;
    b.resolved = true;
    std::string dotted = hostOrderToDotted(addrs.front());
    const nlohmann::json* entry = nullptr;
    if (auto table = doc.find("echo"); table != doc.end()) entry = sim::findNoCase(*table, dotted);
    if (!entry) {
      auto fallback = doc.find("echo_default");
      if (fallback != doc.end() && fallback->is_object()) entry = &*fallback;
    }
    if (!entry) {
      // Only the first resolved address is considered.
      b.answers = (addrs.front() >> 24) == 127;  // loopback always answers
      return;
    }
    b.error = sim::boolOr(*entry, "error", false);
    b.answers = !sim::boolOr(*entry, "never_answers", false);
    b.rttMs = std::max(0.0, sim::numberOr(*entry, "rtt_ms", 0.0));
    b.jitterMs = std::max(0.0, sim::numberOr(*entry, "jitter_ms", 0.0));
    b.loss = sim::numberOr(*entry, "loss", 0.0);
  });

  EchoResult result;
  if (!b.resolved || b.error) {
    result.error = true;
    return result;
  }
  const double timeout = std::max(0, params.timeoutMs);
  // Jitter is uniform within plus or minus jitterMs. Example: rtt 40 with jitter 10 gives 30 to 50
  // before the clamp at 0.
  double rtt = b.rttMs + (b.jitterMs > 0 ? (uniform01() * 2 - 1) * b.jitterMs : 0.0);
  rtt = std::max(0.0, rtt);
  bool lost = !b.answers || (b.loss > 0 && uniform01() < b.loss);
  // A reply slower than the time-out counts as lost. Example: rtt 120 against a 100 ms time-out
  // sleeps 100 and reports 0 replies with 100.
  if (lost || rtt > timeout) {
    sleepScaled(timeout, b.timeScale);
    result.replies = 0;
    result.roundTripMs = static_cast<std::uint32_t>(timeout);
    return result;
  }
  sleepScaled(rtt, b.timeScale);
  result.replies = 1;
  // Rounded to the nearest millisecond: 12.6 becomes 13.
  result.roundTripMs = static_cast<std::uint32_t>(rtt + 0.5);
  return result;
}

}  // namespace zq
