// The record of network changes at the size route lists are made for: adding
// and removing a route type of 2,000, 8,000 and 20,000 routes through the real route
// lists and network changes, with the record on and off. The registry keeps
// what is written (and counts its bytes); the IP helper keeps its routing table
// as the system does (checks the interface, refuses duplicates, answers the
// table sorted).
//
// Goals: the record adds at most 10% to the time of the same operations
// without it; the bytes written per list operation are at most three times the
// size of the record the operation leaves.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "netconfig/route_tables.h"
#include "support/memory_registry.h"

namespace zq {
namespace {

constexpr const char* kClient = "10.8.0.5";
constexpr std::uint32_t kVpnInterface = 40;

std::string quad(int n) {
  return "10." + std::to_string(16 + n / 65536 % 200) + "." + std::to_string(n / 256 % 256) + "." +
         std::to_string(n % 256);
}

std::uint32_t hostOrder(std::uint32_t network) {
  return (network & 0xFF) << 24 | ((network >> 8) & 0xFF) << 16 | ((network >> 16) & 0xFF) << 8 | (network >> 24);
}

// A routing table as the system keeps it: one entry per destination, mask,
// next hop and interface, listed in ascending order of destination.
class TableIpHelper : public IpHelper {
 public:
  TableIpHelper() {
    add("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 4, 25);
    add("127.0.0.0", "255.0.0.0", "127.0.0.1", 1, 3, 306);
    add("192.168.1.0", "255.255.255.0", "192.168.1.100", 11, 3, 281);
  }
  int forwardTable(std::vector<IpForwardRow>& out, bool) override {
    out.clear();
    out.reserve(rows_.size());
    for (const auto& [key, row] : rows_) out.push_back(row);
    return 0;
  }
  int createForwardEntry(const IpForwardRow& row) override {
    if (!interfaces_.count(row.ifIndex)) return 87;
    return rows_.emplace(keyOf(row), row).second ? 0 : 5010;
  }
  int deleteForwardEntry(const IpForwardRow& row) override { return rows_.erase(keyOf(row)) ? 0 : 1168; }
  int neighbourTable(std::vector<IpNetRow>& out, bool) override {
    out = {IpNetRow{11, {}, *dottedToNetwork("192.168.1.1"), 3}};
    return 0;
  }
  int addressTable(std::vector<IpAddrRow>& out, bool) override {
    out = {IpAddrRow{*dottedToNetwork("192.168.1.100"), 11}, IpAddrRow{*dottedToNetwork(kClient), kVpnInterface}};
    return 0;
  }
  int interfaceMetric(std::uint32_t, std::uint32_t& metric) override {
    metric = 0;
    return 0;
  }
  int adapters(std::vector<AdapterInfo>& out) override {
    out.clear();
    return 0;
  }
  std::size_t size() const { return rows_.size(); }

 private:
  using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
  static Key keyOf(const IpForwardRow& r) { return {hostOrder(r.dest), r.mask, r.nextHop, r.ifIndex}; }
  void add(const char* dest, const char* mask, const char* hop, std::uint32_t ifIndex, std::uint32_t type,
           std::uint32_t metric) {
    IpForwardRow r;
    r.dest = *dottedToNetwork(dest);
    r.mask = *dottedToNetwork(mask);
    r.nextHop = *dottedToNetwork(hop);
    r.ifIndex = ifIndex;
    r.type = type;
    r.proto = 3;
    r.metric1 = metric;
    rows_.emplace(keyOf(r), r);
  }
  std::map<Key, IpForwardRow> rows_;
  std::set<std::uint32_t> interfaces_{1, 11, kVpnInterface};
};

// Counts the bytes of every value written.
class CountingRegistry : public MemoryRegistry {
 public:
  RegResult writeValue(Hive h, const std::string& p, const std::string& n, const RegValue& v) override {
    bytesWritten += v.str.size() + v.bin.size();
    return MemoryRegistry::writeValue(h, p, n, v);
  }
  std::size_t recordSize() const {
    const RegValue* v = value(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue);
    return v ? v->str.size() : 0;
  }
  std::size_t bytesWritten = 0;
};

struct Rig {
  explicit Rig(int routes, bool recording)
      : changes(ip, registry, recording ? NetworkChanges::Recording::On : NetworkChanges::Recording::Off),
        routeTables(ip, changes, store, RouteTableInputs{[] { return std::string(kClient); }, {}, {}}) {
    routeTables.sizeRouteLists();
    for (int i = 0; i < routes; ++i) routeTables.routeTypeRoutes[i] = {quad(i), "255.255.255.255", kClient};
  }
  TableIpHelper ip;
  CountingRegistry registry;
  NetworkChanges changes;
  RouteStore store;
  RouteTables routeTables;
};

template <typename Op>
double secondsOf(Op op) {
  const auto start = std::chrono::steady_clock::now();
  op();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// range(0): routes; range(1): record on (1) or off (0).
void BM_AddRouteList(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::size_t written = 0, record = 0;
  for (auto _ : state) {
    rig.registry.bytesWritten = 0;
    state.SetIterationTime(secondsOf([&] { rig.routeTables.addRouteTypeRoutes(); }));
    written = rig.registry.bytesWritten;
    record = rig.registry.recordSize();
    rig.routeTables.deleteRouteTypeRoutes();
  }
  if (rig.ip.size() != 3) state.SkipWithError("the routes were not all removed again");
  state.counters["bytes_written"] = static_cast<double>(written);
  state.counters["record_bytes"] = static_cast<double>(record);
}

void BM_DelRouteList(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::size_t written = 0, record = 0, before = 0;
  for (auto _ : state) {
    rig.routeTables.addRouteTypeRoutes();
    before = rig.registry.recordSize();
    rig.registry.bytesWritten = 0;
    state.SetIterationTime(secondsOf([&] { rig.routeTables.deleteRouteTypeRoutes(); }));
    written = rig.registry.bytesWritten;
    record = rig.registry.recordSize();
  }
  if (rig.ip.size() != 3) state.SkipWithError("the routes were not all removed");
  state.counters["bytes_written"] = static_cast<double>(written);
  state.counters["record_bytes"] = static_cast<double>(record);
  state.counters["record_bytes_before"] = static_cast<double>(before);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int routes : {2000, 8000, 20000})
    for (int recording : {0, 1}) b->Args({routes, recording});
  b->ArgNames({"routes", "record"})->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_AddRouteList)->Apply(sizes);
BENCHMARK(BM_DelRouteList)->Apply(sizes);

}  // namespace
}  // namespace zq

BENCHMARK_MAIN();
