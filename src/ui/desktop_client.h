#pragma once
// The Linux client over a desktop platform: the message boxes, the tray, the
// program's logic, the main window and the option windows, and the test aids
// the command line asks for.
#include <QApplication>
#include <memory>
#include <string>

#include "app/program.h"
#include "app/program_options.h"
#include "core/app_context.h"
#include "ui/desktop_platform.h"
#include "ui/hotkey_forwarder.h"
#include "ui/main_window.h"
#include "ui/process_signals.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_tray.h"

namespace zq {

class DesktopClient {
 public:
  DesktopClient(QApplication& app, DesktopPlatform& desktop, ProgramOptions options, std::string exeDir);

  // Runs the login (a failed one ends the process), shows the main window and
  // runs the message loop; returns its exit code.
  int run();

 private:
  void runLogin();
  void scheduleTestAids();
  // SIGUSR1 (another start): the window in front; the others: the exit steps.
  void onProcessSignal(int signal);
  void bringForward();
  // One of the main window's actions at the event boundary; nothing when it is empty.
  void runAction(const std::function<void()>& action);

  QApplication& app_;
  DesktopPlatform& desktop_;
  ProgramOptions options_;
  AppContext* context_ = nullptr;
  QtDialogs dialogs_;
  QtTray tray_;
  AppContext ctx_;
  Program program_;
  MainWindow window_;
  HotkeyForwarder hotkeyForwarder_;
  ProcessSignals signals_;
};

}  // namespace zq
