#pragma once
// The remote-access dialer of the simulated machine. Section "ras" holds:
//   "phonebook":   entry name -> properties and stored dial credentials (the
//                  password sealed with the machine's data protection key);
//   "servers":     VPN server address -> {"users": {name: password},
//                  "protocols": ["pptp","l2tp"], "error": RAS code to answer,
//                  "connect_ms", "client_ip", "server_ip", "tx_bytes_per_s",
//                  "rx_bytes_per_s", "drop_after_s"};
//   "connections": the active connections (handle, entry, server, state, error,
//                  protocol, ...), so tests can assert on them. A line's times
//                  are ticks of the scheduler's monotonic clock
//                  ("connected_tick_ms", "disconnected_tick_ms": a change of the
//                  wall clock neither drops a line nor changes its counts), with
//                  the wall-clock times beside them ("connected_at_ms",
//                  "disconnected_at_ms"), from which the next run measures the
//                  ticks of the lines it finds again.
//   "stalled_hang_ups": how many of the coming hang-ups do not finish within
//                  their wait: each answers StillUp and leaves its connection up.
// A dial's progress arrives through the Scheduler as window messages would. A
// server that is not listed never answers: the dial stays in "connecting device".
#include <memory>

#include "platform/data_protection.h"
#include "platform/ras.h"
#include "platform/scheduler.h"
#include "platform/sim/sim_machine.h"

namespace zq {

// RAS codes the sim gives.
constexpr int kRasErrorInvalidHandle = 6;
constexpr int kRasErrorInvalidName = 123;
constexpr int kRasErrorAlreadyExists = 183;
constexpr int kRasErrorCannotFindEntry = 623;
constexpr int kRasErrorProjectionNotComplete = 730;
constexpr int kRasErrorAuthFailure = 691;
constexpr int kRasErrorL2tpSecurity = 789;
constexpr int kRasErrorVpnUnreachable = 800;

class SimRasApi : public RasApi {
 public:
  // Dials in progress belong to the process that started them: the ones a
  // previous run left unfinished are dropped here, connected ones stay.
  SimRasApi(SimMachine& machine, Scheduler& scheduler, DataProtection& protection);
  ~SimRasApi() override;

  RasResult setEntryProperties(const std::string& entry, const RasEntryProps& props) override;
  RasResult getEntryProperties(const std::string& entry, RasEntryProps& out) override;
  RasResult setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) override;
  RasResult getEntryDialParams(const std::string& entry, RasDialParams& out) override;
  RasResult dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) override;
  RasResult connectStatus(RasHandle handle, int& state, int& error) override;
  RasResult projection(RasHandle handle, std::string& clientIp, std::string& serverIp) override;
  RasResult hangUp(RasHandle handle, int waitMs) override;
  RasResult validateEntryName(const std::string& entry) override;
  RasResult enumConnections(std::vector<RasConnInfo>& out) override;
  RasResult deleteEntry(const std::string& entry) override;
  RasResult statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) override;
  std::string statusText(int code) override;

  // The line drops now, as if the server had ended it (demo and test hook).
  void dropConnection(RasHandle handle);
  // The connection handles the program holds (every row of ras.connections,
  // dropped lines included until they are hung up, as Windows keeps them).
  std::size_t handleCount() const;

 private:
  struct Step {
    std::int64_t afterMs;
    int state;
    int error;
  };
  void applyStep(RasHandle handle, const Step& step, const RasNotify& notify);
  // Marks connected lines whose "drop_after_s" has passed as disconnected.
  void applyDrops();

  SimMachine& machine_;
  Scheduler& scheduler_;
  DataProtection& protection_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace sim {
// Marks the connected line `handle` dropped at the given tick and wall-clock
// time and removes its interface rows; false when it is not connected.
bool dropLine(nlohmann::json& doc, std::uint32_t handle, std::int64_t tickMs, std::int64_t wallMs);

struct ConnectedLine {
  std::uint32_t handle = 0;
  std::string server;  // dotted; empty when the phone number did not resolve
};
std::vector<ConnectedLine> connectedLines(const nlohmann::json& doc);
}  // namespace sim

}  // namespace zq
