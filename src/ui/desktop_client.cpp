#include "ui/desktop_client.h"

#include <QDialog>
#include <algorithm>
#include <QStyle>
#include <QTimer>
#include <cstdio>
#include <csignal>
#include <cstdlib>

#include "app/login_form.h"
#include "core/convert.h"
#include "platform/diag_log.h"
#include "platform/sim/sim_hotkeys.h"
#include "ui/login_window.h"
#include "ui/option_windows.h"
#include "ui/qt_text.h"

namespace zq {

namespace {

// Ends the process at once, as the close handler's last step asks.
[[noreturn]] void exitNow(int code) {
  logInfo("client exiting, code " + std::to_string(code));
  std::fflush(nullptr);
  std::_Exit(code);
}

MainFormShell processShell(std::string exeDir) {
  MainFormShell shell;
  shell.exitProcess = [](int code) { exitNow(code); };
  shell.programDir = std::move(exeDir);
  return shell;
}

}  // namespace

DesktopClient::DesktopClient(QApplication& app, DesktopPlatform& desktop, ProgramOptions options, std::string exeDir)
    : app_(app),
      desktop_(desktop),
      options_(std::move(options)),
      dialogs_([this] { return context_ ? context_->appTitle() : std::string(kStartupAppTitle); }),
      tray_(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon)),
      ctx_(desktop.platform, desktop.scheduler, dialogs_, tray_, desktop.deployment),
      program_(ctx_, Program::loadRouteSetsBeside(desktop.deployPath, *desktop.platform.codePage),
               [this] { runLogin(); }, processShell(std::move(exeDir))),
      window_(ctx_, *desktop.platform.http, program_.parts),
      hotkeyForwarder_(desktop.hotKeys()),
      signals_([this](int signal) { onProcessSignal(signal); }) {
  context_ = &ctx_;
  program_.windows.setWindows(OptionWindows{
      [this](AdvancedSettingsForm& form, std::function<void()>& close) {
        runAdvancedSettingsWindow(form, close, dialogs_, &window_);
      },
      [this](ChangePasswordForm& form, std::function<void()>& close) {
        runChangePasswordWindow(form, close, dialogs_, &window_);
      }});
  // The line-change hotkey: a key the program registered on the simulated
  // machine is pressed there while one of the client's windows has the focus.
  app_.installEventFilter(&hotkeyForwarder_);
  tray_.setWindow(&window_);
  tray_.setContextMenu(window_.trayMenu());
  tray_.onLeftClick = [this] { runAction(ctx_.main.window.trayLeftClick); };
}

void DesktopClient::runAction(const std::function<void()>& action) {
  if (action) runHandler(dialogs_, action);
}

void DesktopClient::onProcessSignal(int signal) {
  if (signal == SIGUSR1) {
    // Like a click: after a call that keeps the window's thread waiting.
    if (desktop_.scheduler.blocking()) desktop_.scheduler.post([this] { bringForward(); });
    else bringForward();
    return;
  }
  // The session ends (or the process is asked to end): the exit steps, without
  // questions, at once; a request still waiting ends with the process.
  if (desktop_.scheduler.blocking()) logWarn("the session ends while a request waits: the exit steps run now");
  runAction(ctx_.main.window.sessionEnd);
}

void DesktopClient::bringForward() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->showNormal();
    modal->raise();
    modal->activateWindow();
    return;
  }
  if (!program_.parts.ctx.session.loginOk) return;
  // Coming forward is what the tray's show item does.
  runHandler(dialogs_, [this] { ctx_.main.trayShowItem.trigger(); });
  window_.showNormal();
  window_.raise();
  window_.activateWindow();
}

void DesktopClient::runLogin() {
  auto setAppTitle = [](const std::string& title) { QApplication::setApplicationName(q(title)); };
  HttpClient& http = *desktop_.platform.http;
  LoginRequests requests = LoginRequests::over(http, *desktop_.platform.codePage);
  if (!options_.autoLogin) {
    runLoginWindow(ctx_, requests, http, setAppTitle);
    return;
  }
  // Test aid: the login window with the credentials typed in, logging in by itself.
  LoginShell shell;
  shell.setAppTitle = setAppTitle;
  LoginForm form(ctx_, requests, std::move(shell));
  LoginWindow login(ctx_, form, http);
  form.controls.userNameEdit.setText(options_.autoLogin->first);
  form.controls.passwordEdit.setText(options_.autoLogin->second);
  QTimer::singleShot(800, &login, [&] { runHandler(dialogs_, [&] { form.controls.loginButton.trigger(); }); });
  login.exec();
}

int DesktopClient::run() {
  window_.runFormCreate();  // the login; a failed one has ended the process here
  window_.createLaterWindows();
  program_.windows.loadAdvancedSettings();
  window_.show();
  scheduleTestAids();
  return app_.exec();
}

void DesktopClient::scheduleTestAids() {
  if (!options_.routeType.empty()) {
    // Choose a route type in the box the window does not show.
    const auto& items = ctx_.main.routeTypeBox.items();
    const auto found = std::find(items.begin(), items.end(), options_.routeType);
    if (found == items.end()) {
      logWarn("test aid: no route type \"" + options_.routeType + "\" in the route sets");
    } else {
      QTimer::singleShot(2000, &window_, [this, index = static_cast<int>(found - items.begin())] {
        logInfo("test aid: route type " + options_.routeType);
        ctx_.main.routeTypeBox.setItemIndex(index);
        runHandler(dialogs_, [this] { ctx_.main.routeTypeBox.trigger(); });
      });
    }
  }
  if (options_.autoConnect) {
    // Press the connect button once the line list has filled.
    QTimer::singleShot(2500, &window_, [this] {
      logInfo("test aid: pressing connect");
      runHandler(dialogs_, [this] { ctx_.main.connectButton.trigger(); });
    });
  }
  for (const auto& [key, ms] : options_.hotkeyPresses) {
    // The simulated user presses a key.
    QTimer::singleShot(ms, &window_, [this, name = key] {
      if (auto vk = hotkeyCode(name)) desktop_.hotKeys().press(*vk);
    });
  }
  if (!options_.screenshotWindow.empty() && !options_.screenshotPath.empty()) {
    // Open a small window from its menu, save it, then close everything.
    QTimer::singleShot(options_.screenshotDelayMs, &window_, [this] {
      QTimer::singleShot(1500, &window_, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* dialog = qobject_cast<QDialog*>(w);
          if (!dialog || !dialog->isVisible()) continue;
          dialog->grab().save(q(options_.screenshotPath));
          dialog->reject();
        }
        window_.close();
      });
      MainControls& m = ctx_.main;
      (options_.screenshotWindow == "advanced" ? m.advancedSettingsItem : m.changePasswordItem).trigger();
    });
  } else if (!options_.screenshotPath.empty()) {
    // Save the main window once the first-show work and the pages are done.
    QTimer::singleShot(options_.screenshotDelayMs, &window_, [this] {
      window_.grab().save(q(options_.screenshotPath));
      window_.close();
    });
  }
}

}  // namespace zq
