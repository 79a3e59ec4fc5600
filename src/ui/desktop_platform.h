#pragma once
// The Linux desktop's platform: the deployment settings, the simulated Windows
// machine (its file kept between runs), the Qt scheduler, libcurl for requests
// and the real browser for the shop, support and update pages.
#include <memory>
#include <string>

#include "app/program_options.h"
#include "core/deployment.h"
#include "platform/blocking_calls.h"
#include "platform/curl/curl_http_client.h"
#include "platform/platform.h"
#include "platform/posix/lock_file_claim.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "ui/desktop_url_opener.h"
#include "ui/qt_scheduler.h"

namespace zq {

// Another client runs on the machine: the claim that found it taken.
struct RunningElsewhere {
  std::unique_ptr<LockFileClaim> claim;
  std::string machinePath;
};

class DesktopPlatform {
 public:
  // Null with the reason in `why` when the deployment settings or the machine
  // file cannot be read. Null with `why` empty when another client runs on the
  // machine: `runningElsewhere` then gets the claim that found it taken (nothing
  // of the machine has been touched). Needs the QApplication.
  static std::unique_ptr<DesktopPlatform> open(const ProgramOptions& options, const std::string& exeDir,
                                               std::string* why, RunningElsewhere* runningElsewhere = nullptr);
  // The language of the last login on a machine file, read without changing it.
  static int rememberedLanguageOf(const std::string& machinePath);

  std::string deployPath;
  DeploymentSettings deployment;
  QtScheduler scheduler;
  Platform platform;  // its http is the one every request goes through
  SimHotKeys& hotKeys() { return sim_->hotKeys(); }

 private:
  DesktopPlatform(std::string deployPath, DeploymentSettings deployment, std::unique_ptr<LockFileClaim> claim,
                  std::unique_ptr<SimMachine> machine, bool callsOnWindowThread);
  CurlHttpClient curl_;
  std::unique_ptr<LockFileClaim> claim_;  // held for the whole run
  std::unique_ptr<SimMachine> machine_;
  std::unique_ptr<SimPlatform> sim_;
  std::unique_ptr<DesktopUrlOpener> browser_;
  std::unique_ptr<BlockingCalls> blockingCalls_;
};

}  // namespace zq
