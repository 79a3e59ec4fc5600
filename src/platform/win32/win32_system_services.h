#pragma once
// The service control manager and the process operations the L2TP preparation
// uses: snapshot, command line, termination and the debug privilege.
#include "platform/system_services.h"

namespace zq::win32 {

class Win32ServiceControl final : public ServiceControl {
 public:
  ~Win32ServiceControl() override;
  int connectManager() override;
  int openService(const std::string& name) override;
  int startService() override;

 private:
  void closeService();
  void* manager_ = nullptr;
  void* service_ = nullptr;
};

class Win32ProcessControl final : public ProcessControl {
 public:
  std::vector<ProcessEntry> snapshot() override;
  // Read through the process environment block of a process of this
  // program's own bitness; a 32-bit build cannot read a 64-bit process and
  // gets nullopt for it.
  std::optional<std::string> commandLine(std::uint32_t pid) override;
  bool terminate(std::uint32_t pid) override;
  bool enableDebugPrivilege() override;
};

}  // namespace zq::win32
