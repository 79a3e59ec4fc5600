#pragma once
// Service control manager and processes (the L2TP preparation restarts the
// remote-access services and may end their service host).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

// Results are Windows error codes, 0 = success.
constexpr int kServiceAlreadyRunning = 1056;  // ERROR_SERVICE_ALREADY_RUNNING
constexpr int kServiceDoesNotExist = 1060;    // ERROR_SERVICE_DOES_NOT_EXIST
constexpr int kAccessDenied = 5;              // ERROR_ACCESS_DENIED

// The operations `TServiceManager` offers: Connect (service control manager of
// the local computer, all access), OpenServiceConnection (a service by name,
// kept as the current service), StartService (the current one, no arguments).
class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  virtual int connectManager() = 0;
  virtual int openService(const std::string& name) = 0;
  // Starts the service last opened.
  virtual int startService() = 0;
};

struct ProcessEntry {
  std::uint32_t pid = 0;
  std::string exeName;  // as the snapshot gives it, e.g. "svchost.exe"
};

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // The running processes in snapshot order.
  virtual std::vector<ProcessEntry> snapshot() = 0;
  // The command line read from the process's environment block; nullopt when
  // the process cannot be opened or read.
  virtual std::optional<std::string> commandLine(std::uint32_t pid) = 0;
  virtual bool terminate(std::uint32_t pid) = 0;
  // Enables "SeDebugPrivilege" in the process's own token.
  virtual bool enableDebugPrivilege() = 0;
};

}  // namespace zq
