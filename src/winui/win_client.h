#pragma once
// The Windows client over the win32 platform: the message boxes, the tray, the
// program's logic, the main window and the option windows, and the test aids
// the command line asks for.
#include <string>

#include "app/program.h"
#include "app/program_options.h"
#include "core/app_context.h"
#include "core/deployment.h"
#include "platform/http.h"
#include "platform/platform.h"
#include "platform/win32/win32_system_events.h"
#include "winui/main_view.h"
#include "winui/win_dialogs.h"
#include "winui/win_scheduler.h"
#include "winui/win_tray.h"

namespace zq::winui {

class WinClient {
 public:
  // `platform` (whose calls run on `scheduler`) and `deployment` outlive the
  // client; the route sets lie beside `deployPath`; `exeDir` is the program's folder.
  // `systemEvents` (platform's) receives the main window's power and clock messages.
  // `buildVersion` is the one the about box names.
  WinClient(WinScheduler& scheduler, Platform& platform, win32::Win32SystemEvents& systemEvents,
            const DeploymentSettings& deployment,
            const std::string& deployPath, ProgramOptions options, std::string exeDir, std::string buildVersion);

  // Runs the login (a failed one ends the process), shows the main window and
  // runs the message loop; returns its exit code.
  int run();

 private:
  // The close handler's last step ends the process, with no tray icon left behind.
  MainFormShell processShell(std::string exeDir);
  void runLogin();
  void scheduleTestAids();
  // Opens the advanced settings or the change-password window from its menu,
  // saves it and closes everything.
  void scheduleSmallWindowScreenshot();
  // Saves the main window once the first-show work and the pages are done.
  void scheduleMainWindowScreenshot();

  WinScheduler& scheduler_;
  HttpClient& http_;
  ProgramOptions options_;
  AppContext* context_ = nullptr;
  WinDialogs dialogs_;
  WinTray tray_;
  AppContext ctx_;
  Program program_;
  MainView window_;
};

}  // namespace zq::winui
