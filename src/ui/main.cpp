// The Linux client's entry: the application, the log, the options, the
// platform (the simulated machine), then the client and its message loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_options.h"
#include "app/single_start.h"
#include "platform/sim/sim_char_mapping.h"
#include "core/app_context.h"
#include "platform/diag_log.h"
#include "ui/desktop_client.h"
#include "ui/desktop_platform.h"
#include "ui/log_file.h"
#include "ui/qt_text.h"
#include "ui/skin.h"

namespace {

#ifndef NDEBUG
constexpr bool kDebugRun = true;
#else
constexpr bool kDebugRun = false;
#endif

// ZQ_DEBUG_LOG=1 also sends the log lines to stderr in a release build.
bool logToStderr() {
  const char* debugLog = std::getenv("ZQ_DEBUG_LOG");
  return kDebugRun || (debugLog && *debugLog && std::string_view(debugLog) != "0");
}

int startFailure(const std::string& text) {
  zq::logError("client not started: " + text);
  QMessageBox::critical(nullptr, zq::q(zq::kStartupAppTitle), zq::q(text));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(zq::q(zq::kStartupAppTitle));
  QApplication::setQuitOnLastWindowClosed(false);
  zq::applySkin(app);
  const std::string logFolder = zq::defaultLogFolder();
  zq::installLogFile(logFolder, logToStderr());
  zq::logInfo("client starting; log folder " + logFolder);

  std::vector<std::string> args;
  for (const QString& a : QApplication::arguments().mid(1)) args.push_back(zq::u(a));
  std::string why;
  auto options = zq::parseProgramOptions(args, &why);
  if (!options) return startFailure(why);

  const std::string exeDir = zq::u(QApplication::applicationDirPath());
  zq::RunningElsewhere running;
  auto desktop = zq::DesktopPlatform::open(*options, exeDir, &why, &running);
  if (!desktop && running.claim) {
    // Another client runs on this machine: it comes forward, this start ends.
    zq::Session remembered;
    remembered.languageIndex = zq::DesktopPlatform::rememberedLanguageOf(running.machinePath);
    zq::SimCharMapping mapping;
    const zq::Texts texts(remembered, mapping);
    zq::claimSingleStart(*running.claim, [](const std::string& text) {
      QMessageBox::information(nullptr, zq::q(zq::kStartupAppTitle), zq::q(text));
    }, texts);
    return 0;
  }
  if (!desktop) return startFailure(why);

  zq::DesktopClient client(app, *desktop, std::move(*options), exeDir);
  const int code = client.run();
  zq::logInfo("client exiting, code " + std::to_string(code));
  return code;
}
