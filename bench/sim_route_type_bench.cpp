// A route type of 8,000 routes over the simulated machine, as the Linux client
// meets it: the machine file flushed to disk as the demo client keeps it, a
// VPN line dialled, then the steps once connected (the route type's routes and
// the DNS servers, each route recorded) and the steps once released (the
// routes removed, the DNS setting put back). Goal: each under 5 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "core/app_context.h"
#include "netconfig/network_configuration.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_ras.h"
#include "platform/virtual_scheduler.h"
#include "support/demo_files.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"

namespace zq {
namespace {

// kServer is the number dialled and the key of the simulated RAS server. kLan names the LAN
// adapter and the registry key of its interface.
constexpr int kRoutes = 8000;
constexpr const char* kServer = "203.0.113.11";
constexpr const char* kLan = "{4D36E972-E325-11CE-BFC1-08002BE10318}";

nlohmann::json lanMachine() {
  using nlohmann::json;
  json doc;
  auto route = [](const char* dest, const char* mask, const char* hop, int ifIndex, int type, int metric) {
    return json{{"dest", dest}, {"mask", mask}, {"next_hop", hop}, {"if_index", ifIndex},
                {"type", type}, {"proto", 3},   {"metric1", metric}};
  };
  doc["network"]["routes"] = json::array({route("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 4, 25),
                                          route("127.0.0.0", "255.0.0.0", "127.0.0.1", 1, 3, 306),
                                          route("192.168.1.0", "255.255.255.0", "192.168.1.100", 11, 3, 281)});
  doc["network"]["arp"] = json::array({{{"if_index", 11}, {"addr", "192.168.1.1"}, {"mac", "00-1a-2b-3c-4d-5e"}}});
  doc["network"]["addresses"] = json::array({{{"addr", "127.0.0.1"}, {"if_index", 1}, {"mask", "255.0.0.0"}},
                                             {{"addr", "192.168.1.100"}, {"if_index", 11}, {"mask", "255.255.255.0"}}});
  doc["network"]["adapters"] = json::array({{{"name", kLan},
                                             {"if_index", 11},
                                             {"addresses", json::array({{{"address", "192.168.1.100"}, {"mask", "255.255.255.0"}}})},
                                             {"gateways", json::array({"192.168.1.1"})}}});
  doc["registry"]["HKLM\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + std::string(kLan)]
     ["values"] = {{"NameServer", "192.168.1.1"}};
  // The server accepts demo/demo123, takes 1500 ms to connect and assigns 10.8.0.5. The loop
  // advances the scheduler 3000 ms after dialling, twice connect_ms.
  doc["ras"]["servers"][kServer] = {{"users", {{"demo", "demo123"}}}, {"connect_ms", 1500}, {"client_ip", "10.8.0.5"}};
  return doc;
}

std::string routeSet() {
  std::string text = "[big]\n";
  for (int i = 0; i < kRoutes; ++i)
    text += std::to_string(i + 1) + "=10." + std::to_string(16 + i / 65536) + "." + std::to_string(i / 256 % 256) +
            "." + std::to_string(i % 256) + "|255.255.255.255\n";
  return text;
}

template <typename Op>
double secondsOf(Op op) {
  const auto start = std::chrono::steady_clock::now();
  op();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RouteTypeOverTheSimulatedMachine(benchmark::State& state) {
  // The JSON goes to a temporary file whose path SimMachine opens with Sync::Durable. The
  // machine's state therefore lives in that file for the whole run.
  TempMachineFile file(lanMachine().dump());
  SimMachine machine(file.path(), SimMachine::Sync::Durable);
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  Platform platform = sim->platform();
  FakeDialogs dialogs;
  FakeTray tray;
  const DeploymentSettings deployment = demoDeployment();
  AppContext ctx(platform, scheduler, dialogs, tray, deployment);
  const RouteStore store(IniDocument::parse(routeSet()));
  RasHandle connection = 0;
  // connection is captured by reference, so the callback returns whatever handle the last dial
  // wrote into it.
  NetworkConfiguration network(ctx, store, [&] { return connection; });
  // The route lists are sized and the DNS setting read at startup before the VPN DNS servers are
  // chosen. This follows the order of a client that starts and then connects.
  network.sizeRouteLists();
  network.startupDns();
  network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";

  RasEntryProps entry;
  entry.deviceType = "vpn";
  entry.deviceName = "WAN Miniport (PPTP)";
  entry.localPhoneNumber = kServer;
  // The phonebook entry is set once, outside the loop, and every iteration dials it by name.
  sim->ras().setEntryProperties("bench", entry);
  double connectedSeconds = 0, releasedSeconds = 0;
  bool complete = true;
  // An iteration dials, advances virtual time 3000 ms, times the connected steps, times the
  // release, hangs up and advances 1000 ms. Only the two timed parts go to SetIterationTime, so
  // dialling and hanging up never count.
  for (auto _ : state) {
    sim->ras().dial({"bench", kServer, "demo", "demo123"}, connection, {});
    scheduler.advance(3000);
    connectedSeconds = secondsOf([&] {
      // && short-circuits, so applyVpnDns is skipped when installRouteTypeRoutes returns false.
      // Once complete is false, it stays false for every later iteration.
      complete = network.installRouteTypeRoutes("big") && network.applyVpnDns() && complete;
    });
    releasedSeconds = secondsOf([&] { network.releaseNetworkChanges(); });
    sim->ras().hangUp(connection, 0);
    scheduler.advance(1000);
    state.SetIterationTime(connectedSeconds + releasedSeconds);
  }
  if (!complete) state.SkipWithError("the routes or the DNS servers were not all written");
  // Both counters hold the figures of the last iteration only.
  state.counters["connected_s"] = connectedSeconds;
  state.counters["released_s"] = releasedSeconds;
}
// Three iterations keep the run short. Manual time makes the reported time the connected and
// released seconds alone.
BENCHMARK(BM_RouteTypeOverTheSimulatedMachine)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace zq

BENCHMARK_MAIN();
