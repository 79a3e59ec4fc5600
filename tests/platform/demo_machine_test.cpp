/*
 * Checks that the demo machine template in the source tree behaves as its lines promise, through a
 * simulated platform that runs on a virtual clock. The fixture copies the template into a
 * temporary machine file and builds the platform on that copy, so the tests read and change only
 * the copy. dialOutcome drives one full dial, status read and hang-up on each call. The first test
 * pings and dials every demo server with several credentials and VPN strategies. The second checks
 * the network tables and registry keys that a fresh machine starts with.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "platform/sim/sim_ras.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

// The demo machine the client runs against: every demo line must behave as
// the demo promises.
class DemoMachine : public ::testing::Test {
 protected:
  // Order matters here. The stale temp file is removed before seeding, and the echo setting is
  // written before the platform is built from the machine. The platform comes last because it
  // needs both the machine and the scheduler.
  DemoMachine() {
    // When the variable is unset, the template is looked up under the current directory.
    const char* src = std::getenv("ZQ_SOURCE_DIR");
    templatePath = std::string(src ? src : ".") + "/deploy/demo-machine.json";
    std::filesystem::remove(file.path());
    SimMachine::seedFrom(templatePath, file.path());
    machine = std::make_unique<SimMachine>(file.path(), SimMachine::Sync::Fast);
    machine->update([](nlohmann::json& doc) { doc["echo_time_scale"] = 0; });
    sim = makeSimPlatform(*machine, scheduler);
  }

  int dialOutcome(const std::string& server, const std::string& user, const std::string& password,
                  VpnStrategy strategy) {
    RasApi& ras = *sim->platform().ras;
    RasEntryProps props;
    props.vpnStrategy = strategy;
    props.localPhoneNumber = server;
    ras.setEntryProperties("demo", props);
    RasHandle h = 0;
    int state = -1, error = -1;
    EXPECT_TRUE(ras.dial({"demo", "", user, password}, h, {}).ok());
    // Nothing happens until the virtual scheduler is advanced, so the dial's steps run here,
    // before the status is read.
    scheduler.advance(10'000);
    ras.connectStatus(h, state, error);
    ras.hangUp(h, 0);
    // A nonzero error wins; otherwise the connection state is returned, which the tests compare
    // with kRasConnected.
    return error ? error : state;
  }

  std::string templatePath;
  TempMachineFile file;
  // Declared before machine and sim so that it outlives them, since members are destroyed in
  // reverse order and sim was built with this scheduler.
  VirtualScheduler scheduler;
  std::unique_ptr<SimMachine> machine;
  std::unique_ptr<SimPlatform> sim;
};

TEST_F(DemoMachine, LinesAnswerEchoAndDialAsTheDemoPromises) {
  const std::map<std::string, int> specialDial{
      {"203.0.113.36", kRasErrorAuthFailure},  // TW-06
      {"198.51.100.54", 619},                  // SG-04
  };
  const std::set<std::string> silent{"203.0.113.17", "203.0.113.26", "198.51.100.48"};
  std::vector<std::string> servers;
  // Five ranges, 32 servers in all: 8, 6, 6, 8 and 4.
  for (int i = 11; i <= 18; ++i) servers.push_back("203.0.113." + std::to_string(i));
  for (int i = 21; i <= 26; ++i) servers.push_back("203.0.113." + std::to_string(i));
  for (int i = 31; i <= 36; ++i) servers.push_back("203.0.113." + std::to_string(i));
  for (int i = 41; i <= 48; ++i) servers.push_back("198.51.100." + std::to_string(i));
  for (int i = 51; i <= 54; ++i) servers.push_back("198.51.100." + std::to_string(i));

  EchoParams params;
  params.timeoutMs = 1000;
  for (const auto& s : servers) {
    EchoResult echo = sim->platform().icmp->echo(s, params);
    if (silent.count(s)) {
      EXPECT_EQ(echo.replies, 0) << s;
    } else if (s != "198.51.100.47") {  // US-07 loses half
      EXPECT_EQ(echo.replies, 1) << s;
      EXPECT_GE(echo.roundTripMs, 4u) << s;
      EXPECT_LE(echo.roundTripMs, 440u) << s;
    }
    auto special = specialDial.find(s);
    int expected = special == specialDial.end() ? kRasConnected : special->second;
    // Each line must give the same outcome for the plain user, the domain-prefixed user and the
    // second account, under both the PPTP-first and PPTP-only strategies.
    EXPECT_EQ(dialOutcome(s, "demo", "demo123", VpnStrategy::PptpFirst), expected) << s;
    EXPECT_EQ(dialOutcome(s, "radiuszel04\\demo", "demo123", VpnStrategy::PptpOnly), expected) << s;
    EXPECT_EQ(dialOutcome(s, "vpnuser01", "vpnpass01", VpnStrategy::PptpOnly), expected) << s;
    if (special == specialDial.end()) {
      EXPECT_EQ(dialOutcome(s, "demo", "wrong", VpnStrategy::PptpOnly), kRasErrorAuthFailure) << s;
    }
  }
  // The demo machine was never prepared for L2TP without IPsec: mode two fails
  // until the client sets the remote-access parameter.
  EXPECT_EQ(dialOutcome("203.0.113.21", "demo", "demo123", VpnStrategy::L2tpOnly), 789);
  // With this value set to 1, the next L2TP dial to the same server connects instead of failing.
  sim->platform().registry->writeValue(Hive::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters",
                                       "ProhibitIpSec", RegValue::number(1));
  // JP-05 speaks PPTP only.
  EXPECT_EQ(dialOutcome("203.0.113.25", "demo", "demo123", VpnStrategy::L2tpOnly), kRasErrorVpnUnreachable);
  EXPECT_EQ(dialOutcome("203.0.113.21", "demo", "demo123", VpnStrategy::L2tpOnly), kRasConnected);

  // The template is never written to.
  EXPECT_EQ(nlohmann::json::parse(std::ifstream(templatePath))["ras"]["connections"].size(), 0u);
}

TEST_F(DemoMachine, HasALanWithADefaultRouteAndAnEmptyProgramRegistry) {
  std::vector<IpForwardRow> rows;
  ASSERT_EQ(sim->platform().ipHelper->forwardTable(rows, true), 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(networkToDotted(rows[0].dest), "0.0.0.0");
  EXPECT_EQ(networkToDotted(rows[0].nextHop), "192.168.1.1");
  std::vector<AdapterInfo> adapters;
  sim->platform().ipHelper->adapters(adapters);
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].gateways.front(), "192.168.1.1");
  // Dual-stack, as most broadband lines are: IPv6 reaches the internet through the LAN.
  ASSERT_EQ(adapters[0].addresses6.size(), 2u);
  EXPECT_EQ(adapters[0].addresses6[1].prefixLength, 64);
  // The standard software keys exist, as on every Windows; the program's own keys appear only once it runs.
  EXPECT_EQ(sim->platform().registry->openKey(Hive::LocalMachine, "SOFTWARE", false), RegResult::Ok);
  EXPECT_EQ(sim->platform().registry->openKey(Hive::CurrentUser, "Software", false), RegResult::Ok);
  EXPECT_EQ(sim->platform().registry->openKey(Hive::CurrentUser, "Software\\zelqondtsoftclient", false),
            RegResult::NotFound);
  EXPECT_EQ(sim->platform().registry->openKey(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", false),
            RegResult::NotFound);
}

}  // namespace
}  // namespace zq
