#pragma once
// Services and processes of the simulated machine. "services": name ->
// {"state": "running"|"stopped", "host_pid", "start_count"}; "processes": a list
// of {"pid", "exe", "command_line", "system"} in snapshot order. Reading the
// command line of, or ending, a "system" process needs the debug privilege.
// Ending a process stops the services it hosts.
#include <optional>
#include <string>

#include "platform/sim/sim_machine.h"
#include "platform/system_services.h"

namespace zq {

class SimServiceControl : public ServiceControl {
 public:
  explicit SimServiceControl(SimMachine& machine) : machine_(machine) {}
  int connectManager() override;
  int openService(const std::string& name) override;
  int startService() override;

 private:
  SimMachine& machine_;
  bool connected_ = false;
  std::optional<std::string> current_;
};

class SimProcessControl : public ProcessControl {
 public:
  explicit SimProcessControl(SimMachine& machine) : machine_(machine) {}
  std::vector<ProcessEntry> snapshot() override;
  std::optional<std::string> commandLine(std::uint32_t pid) override;
  bool terminate(std::uint32_t pid) override;
  bool enableDebugPrivilege() override;

 private:
  SimMachine& machine_;
  bool debugPrivilege_ = false;  // belongs to this process's token, not the machine
};

}  // namespace zq
