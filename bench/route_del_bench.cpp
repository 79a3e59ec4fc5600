// Removing a full route list: a 5,000-row routing table against a list of
// 20,000 used slots, every row matched by some slot (5,000 deletions).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "netconfig/route_tables.h"

namespace zq {
namespace {

// Table row i has destination quad(i * 4), running from quad(0) to quad(19996). All of these lie
// inside the 20,000 slots quad(0)..quad(19999), with the same full mask and next hop. Each table
// row therefore has a slot, and three slots in four have no row.
constexpr int kTableRows = 5000;
constexpr int kUsedSlots = 20000;

std::string quad(int n) {
  return "10." + std::to_string(n / 65536 % 256) + "." + std::to_string(n / 256 % 256) + "." + std::to_string(n % 256);
}

// A routing table in memory that never changes: deletions are only counted.
class TableIpHelper : public IpHelper {
 public:
  TableIpHelper() {
    for (int i = 0; i < kTableRows; ++i) {
      IpForwardRow r;
      r.dest = *dottedToNetwork(quad(i * 4));
      r.mask = 0xFFFFFFFF;
      r.nextHop = *dottedToNetwork("10.8.0.5");
      r.ifIndex = 40;
      r.type = 3;
      r.proto = 3;
      rows.push_back(r);
    }
  }
  // Hands out a full copy of rows on every call. Deletions never remove anything, so every pass
  // meets the same 5,000 rows.
  int forwardTable(std::vector<IpForwardRow>& out, bool) override {
    out = rows;
    return 0;
  }
  int createForwardEntry(const IpForwardRow&) override { return 0; }
  // Counts the call and reports success. ip.deletions divided by the iteration count gives the
  // deletions of one pass.
  int deleteForwardEntry(const IpForwardRow&) override {
    ++deletions;
    return 0;
  }
  int neighbourTable(std::vector<IpNetRow>& out, bool) override { out.clear(); return 0; }
  int addressTable(std::vector<IpAddrRow>& out, bool) override { out.clear(); return 0; }
  int interfaceMetric(std::uint32_t, std::uint32_t& metric) override {
    metric = 0;
    return 0;
  }
  int adapters(std::vector<AdapterInfo>& out) override { out.clear(); return 0; }

  std::vector<IpForwardRow> rows;
  long deletions = 0;
};

// Creates, writes and deletes report Ok without keeping anything, and every read reports NotFound.
class NullRegistry : public Registry {
 public:
  RegResult openKey(Hive, const std::string&, bool) override { return RegResult::Ok; }
  RegResult createKey(Hive, const std::string&) override { return RegResult::Ok; }
  RegResult createAdminOnlyKey(Hive, const std::string&) override { return RegResult::Ok; }
  RegResult readValue(Hive, const std::string&, const std::string&, RegValue&) override { return RegResult::NotFound; }
  RegResult writeValue(Hive, const std::string&, const std::string&, const RegValue&) override { return RegResult::Ok; }
  RegResult deleteValue(Hive, const std::string&, const std::string&) override { return RegResult::Ok; }
  RegResult listSubKeys(Hive, const std::string&, std::vector<std::string>&) override { return RegResult::Ok; }
};

void BM_DelRouteListAgainstTable(benchmark::State& state) {
  TableIpHelper ip;
  NullRegistry registry;
  NetworkChanges changes(ip, registry);
  RouteStore store;
  RouteTables routes(ip, changes, store, {});
  // sizeRouteLists comes before the loop, because the loop writes the slots by index.
  routes.sizeRouteLists();
  for (int i = 0; i < kUsedSlots; ++i) routes.routeTypeRoutes[i] = {quad(i), "255.255.255.255", "10.8.0.5"};
  // Only deleteRouteTypeRoutes is timed. The table, the slots and the seams are built once,
  // outside the loop.
  for (auto _ : state) routes.deleteRouteTypeRoutes();
  state.counters["deletions_per_pass"] = static_cast<double>(ip.deletions) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DelRouteListAgainstTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zq

BENCHMARK_MAIN();
