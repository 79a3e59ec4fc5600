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
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "ui/desktop_url_opener.h"
#include "ui/qt_scheduler.h"

namespace zq {

class DesktopPlatform {
 public:
  // Null with the reason in `why` when the deployment settings or the machine
  // file cannot be read. Needs the QApplication.
  static std::unique_ptr<DesktopPlatform> open(const ProgramOptions& options, const std::string& exeDir,
                                               std::string* why);

  std::string deployPath;
  DeploymentSettings deployment;
  QtScheduler scheduler;
  Platform platform;  // its http is the one every request goes through
  SimHotKeys& hotKeys() { return sim_->hotKeys(); }

 private:
  DesktopPlatform(std::string deployPath, DeploymentSettings deployment, std::unique_ptr<SimMachine> machine,
                  bool callsOnWindowThread);
  CurlHttpClient curl_;
  std::unique_ptr<SimMachine> machine_;
  std::unique_ptr<SimPlatform> sim_;
  std::unique_ptr<DesktopUrlOpener> browser_;
  std::unique_ptr<BlockingCalls> blockingCalls_;
};

}  // namespace zq
