/*
 * Builds the desktop platform in a fixed order. It resolves the deployment path, loads its
 * settings, picks the machine file, claims the lock beside it and only then opens the machine. The
 * constructor then layers libcurl and the desktop URL opener onto the simulated platform.
 */
#include "ui/desktop_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <exception>

#include "core/remembered_language.h"
#include "platform/sim/sim_registry.h"
#include "ui/qt_text.h"

namespace zq {

namespace {

// Where the simulated machine lives when none is named: a copy of the demo
// machine in the user's data folder, made once so later runs keep their state.
std::string defaultMachinePath(const std::string& deployPath) {
  // When Qt reports no writable data location, a folder under the temp directory is used.
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (dir.isEmpty()) dir = QDir::tempPath() + "/zelqon-client";
  QDir().mkpath(dir);
  const QString target = dir + "/machine.json";
  // The demo is copied only when no machine file exists yet. The target path is returned even if
  // the copy did not happen.
  if (!QFileInfo::exists(target)) {
    const QString demo = QFileInfo(q(deployPath)).absolutePath() + "/demo-machine.json";
    if (QFileInfo::exists(demo)) QFile::copy(demo, target);
  }
  return u(target);
}

}  // namespace

std::unique_ptr<DesktopPlatform> DesktopPlatform::open(const ProgramOptions& options, const std::string& exeDir,
                                                       std::string* why, RunningElsewhere* runningElsewhere) {
  std::string deployPath = options.deployPath;
  if (deployPath.empty()) {
    // The existence check goes through QFileInfo, so the search only looks at what is on disk.
    deployPath = findDefaultDeployment(exeDir, {}, [](const std::string& p) { return QFileInfo::exists(q(p)); });
  }
  if (deployPath.empty()) {
    *why = "No deployment settings: give --deploy FILE (deploy/demo.ini).";
    return nullptr;
  }
  std::string reason;
  auto deployment = DeploymentSettings::load(deployPath, &reason);
  if (!deployment) {
    *why = "Deployment settings " + deployPath + ": " + reason;
    return nullptr;
  }

  std::string machinePath = options.machinePath;
  // Precedence: the option, then the machine path from the command line, then the default copy.
  if (machinePath.empty()) machinePath = SimMachine::pathFromCommandLine({}).value_or(std::string());
  if (machinePath.empty()) machinePath = defaultMachinePath(deployPath);
  // One client per machine: taken before the machine is opened, since opening
  // it already tidies up after the last run.
  auto claim = std::make_unique<LockFileClaim>(LockFileClaim::besideMachine(machinePath));
  // An empty `why` marks another running client rather than an error. The claim is handed to the
  // caller with the path.
  if (!claim->held()) {
    why->clear();
    if (runningElsewhere) *runningElsewhere = {std::move(claim), machinePath};
    return nullptr;
  }
  std::unique_ptr<SimMachine> machine;
  // Any std::exception from opening the machine becomes the reason, and null is returned.
  try {
    machine = std::make_unique<SimMachine>(machinePath);
  } catch (const std::exception& e) {
    *why = e.what();
    return nullptr;
  }
  return std::unique_ptr<DesktopPlatform>(
      new DesktopPlatform(std::move(deployPath), std::move(*deployment), std::move(claim), std::move(machine),
                          options.callsOnWindowThread));
}

int DesktopPlatform::rememberedLanguageOf(const std::string& machinePath) {
  try {
    SimMachine machine(machinePath);
    SimRegistry registry(machine);
    return rememberedLanguageIndex(registry);
  } catch (const std::exception&) {
    // Any std::exception while opening or reading gives 1.
    return 1;
  }
}

DesktopPlatform::DesktopPlatform(std::string path, DeploymentSettings settings, std::unique_ptr<LockFileClaim> claim,
                                 std::unique_ptr<SimMachine> machine, bool callsOnWindowThread)
    : deployPath(std::move(path)), deployment(std::move(settings)), claim_(std::move(claim)), machine_(std::move(machine)) {
  // The sim platform is built first. Its http is then replaced by libcurl.
  sim_ = makeSimPlatform(*machine_, scheduler);
  platform = sim_->platform();
  platform.http = &curl_;
  // BlockingCalls is made only when calls are not to run on the window's thread.
  if (!callsOnWindowThread) blockingCalls_ = std::make_unique<BlockingCalls>(platform, scheduler);
  // Shop, support and update pages open in the real browser too.
  browser_ = std::make_unique<DesktopUrlOpener>(*platform.urlOpener);
  platform.urlOpener = browser_.get();
}

}  // namespace zq
