// The client's entry: the application with its title and skin, the main window
// (whose creation runs the modal login), the windows used later, the message loop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <filesystem>
#include <memory>

#include "app/app_context.h"
#include "ui/qt_text.h"
#include "app/convert.h"
#include "app/deployment.h"
#include "app/startup/login_form.h"
#include "app/startup/program_options.h"
#include "app/startup/program_steps.h"
#include "netconfig/network_steps.h"
#include "netconfig/route_store.h"
#include "platform/curl/curl_http_client.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "ui/log_file.h"
#include "ui/desktop_url_opener.h"
#include "ui/login_window.h"
#include "ui/hotkey_forwarder.h"
#include "ui/main_window.h"
#include "ui/option_windows.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_scheduler.h"
#include "ui/qt_tray.h"
#include "ui/skin.h"
#include "platform/diag_log.h"

using zq::q;
using zq::u;

namespace {


constexpr const char* kAppTitle = "岚鲸动态IP官方版 v2020.5";

int startFailure(const QString& text) {
  zq::logError("client not started: " + u(text));
  QMessageBox::critical(nullptr, q(kAppTitle), text);
  return 1;
}

// Where the simulated machine lives when none is named: a copy of the demo
// machine in the user's data folder, made once so later runs keep their state.
std::string defaultMachinePath(const std::string& deployPath) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (dir.isEmpty()) dir = QDir::tempPath() + "/zelqon-client";
  QDir().mkpath(dir);
  const QString target = dir + "/machine.json";
  if (!QFileInfo::exists(target)) {
    const QString demo = QFileInfo(q(deployPath)).absolutePath() + "/demo-machine.json";
    if (QFileInfo::exists(demo)) QFile::copy(demo, target);
  }
  return u(target);
}

// Ends the process at once, as the close handler's last step asks.
[[noreturn]] void exitNow(int code) {
  zq::logInfo("client exiting, code " + std::to_string(code));
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(q(kAppTitle));
  QApplication::setQuitOnLastWindowClosed(false);
  zq::applySkin(app);
#ifndef NDEBUG
  constexpr bool kDebugRun = true;
#else
  constexpr bool kDebugRun = false;
#endif
  // ZQ_DEBUG_LOG=1 also sends the lines to stderr in a release build.
  const char* debugLog = std::getenv("ZQ_DEBUG_LOG");
  const bool logToStderr = kDebugRun || (debugLog && *debugLog && std::string_view(debugLog) != "0");
  const std::string logFolder = zq::defaultLogFolder();
  zq::installLogFile(logFolder, logToStderr);
  zq::logInfo("client starting; log folder " + logFolder);

  std::vector<std::string> args;
  for (const QString& a : QApplication::arguments().mid(1)) args.push_back(u(a));
  std::string why;
  auto options = zq::parseProgramOptions(args, &why);
  if (!options) return startFailure(q(why));

  const std::string exeDir = u(QApplication::applicationDirPath());
  std::string deployPath = options->deployPath;
  if (deployPath.empty()) {
    deployPath = zq::findDefaultDeployment(exeDir, {}, [](const std::string& p) { return QFileInfo::exists(q(p)); });
  }
  if (deployPath.empty()) return startFailure("No deployment settings: give --deploy FILE (deploy/demo.ini).");
  auto deployment = zq::DeploymentSettings::load(deployPath, &why);
  if (!deployment) return startFailure(q("Deployment settings " + deployPath + ": " + why));

  std::string machinePath = options->machinePath;
  if (machinePath.empty()) machinePath = zq::SimMachine::pathFromCommandLine({}).value_or(std::string());
  if (machinePath.empty()) machinePath = defaultMachinePath(deployPath);

  std::unique_ptr<zq::SimMachine> machine;
  try {
    machine = std::make_unique<zq::SimMachine>(machinePath);
  } catch (const std::exception& e) {
    return startFailure(q(e.what()));
  }

  zq::QtScheduler scheduler;
  auto sim = zq::makeSimPlatform(*machine, scheduler);
  zq::Platform platform = sim->platform();
  zq::CurlHttpClient http;
  platform.http = &http;
  zq::DesktopUrlOpener browser(*platform.urlOpener);  // shop, support, update: the real browser too
  platform.urlOpener = &browser;

  zq::AppContext* context = nullptr;
  zq::QtDialogs dialogs([&context] { return context ? context->appTitle() : std::string(kAppTitle); });
  zq::QtTray tray(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
  zq::AppContext ctx(platform, scheduler, dialogs, tray, *deployment);
  context = &ctx;

  auto setAppTitle = [](const std::string& title) { QApplication::setApplicationName(q(title)); };
  auto runLogin = [&] {
    if (!options->autoLogin) {
      zq::runLoginWindow(ctx, zq::LoginRequests::over(http, *platform.codePage), http, setAppTitle);
      return;
    }
    // Test aid: the login window with the credentials typed in, logging in by itself.
    zq::LoginWindow login(ctx, zq::LoginRequests::over(http, *platform.codePage), http, setAppTitle);
    login.form().controls.edt_user.setText(options->autoLogin->first);
    login.form().controls.edt_pass.setText(options->autoLogin->second);
    QTimer::singleShot(800, &login, [&] { zq::runHandler(dialogs, [&] { login.form().btn_loginClick(); }); });
    login.exec();
  };

  // The route sets beside the deployment settings; the file is in the system code page.
  const zq::RouteStore routeStore = zq::RouteStore::load(zq::RouteStore::pathBeside(deployPath),
                               [&platform](std::string_view text) { return platform.codePage->toUtf8(text); });
  zq::offerRouteTypes(ctx.main, routeStore);
  zq::NetworkSteps network(ctx, routeStore);
  zq::OptionSteps optionSteps(ctx, network.dns.choice, [&network] { network.dns.chooseDefaultDns(); });
  zq::ProgramSteps steps(network, optionSteps);
  zq::MainWindow window(ctx, http, steps, steps,
                        zq::MainWindowSeams{runLogin, [](int code) { exitNow(code); }, exeDir});
  optionSteps.attach(window.parts());
  optionSteps.setWindows(zq::OptionWindows{
      [&](zq::AdvancedSettingsForm& form, std::function<void()>& close) {
        zq::runAdvancedSettingsWindow(form, close, dialogs, &window);
      },
      [&](zq::ChangePasswordForm& form, std::function<void()>& close) {
        zq::runChangePasswordWindow(form, close, dialogs, &window);
      }});
  // The line-change hotkey: a key the program registered on the simulated
  // machine is pressed there while one of the client's windows has the focus.
  zq::HotkeyForwarder hotkeyForwarder(sim->hotKeys());
  app.installEventFilter(&hotkeyForwarder);
  tray.setWindow(&window);
  tray.setContextMenu(window.taskmenu1());
  tray.onLeftClick = [&] { zq::runHandler(dialogs, [&] { window.form().N9Click(); }); };

  window.runFormCreate();  // the login; a failed one has ended the process here
  window.createLaterWindows();
  optionSteps.loadAdvancedSettings();
  window.show();

  for (const auto& [key, ms] : options->hotkeyPresses) {
    // Test aid: the simulated user presses a key.
    QTimer::singleShot(ms, &window, [&sim, name = key] {
      if (auto vk = zq::hotkeyCode(name)) sim->hotKeys().press(*vk);
    });
  }

  if (!options->screenshotWindow.empty() && !options->screenshotPath.empty()) {
    // Test aid: open a small window from its menu, save it, then close everything.
    QTimer::singleShot(options->screenshotDelayMs, &window, [&] {
      QTimer::singleShot(1500, &window, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* dialog = qobject_cast<QDialog*>(w);
          if (!dialog || !dialog->isVisible()) continue;
          dialog->grab().save(q(options->screenshotPath));
          dialog->reject();
        }
        window.close();
      });
      if (options->screenshotWindow == "advanced") window.form().N15Click();
      else window.form().N4Click();
    });
  } else if (!options->screenshotPath.empty()) {
    // Test aid: save the main window once the first-show work and the pages are done.
    QTimer::singleShot(options->screenshotDelayMs, &window, [&] {
      window.grab().save(q(options->screenshotPath));
      window.close();
    });
  }
  const int code = app.exec();
  zq::logInfo("client exiting, code " + std::to_string(code));
  return code;
}
