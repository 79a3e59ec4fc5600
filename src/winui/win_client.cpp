/*
 * Assembles the Windows client: dialogs, tray, context, program logic and main window are built in
 * member order. run then performs the login, creates the remaining windows, shows the main window
 * and runs the scheduler's message loop. The command-line test aids (auto login, auto connect,
 * simulated hotkeys and screenshots) are timed callbacks on the same scheduler, so they run
 * between messages.
 */
#include "winui/win_client.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/login_form.h"
#include "connection/line_change.h"
#include "core/convert.h"
#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"
#include "winui/advanced_settings_view.h"
#include "winui/change_password_view.h"
#include "winui/login_view.h"
#include "winui/screenshot.h"

namespace zq::winui {

namespace {

// Test aid: a key pressed and released on the keyboard, as the user would.
void pressKey(std::uint32_t vk) {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = static_cast<WORD>(vk);
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  // Both events, key down then key up, must be injected, or a warning is logged.
  if (SendInput(2, keys, sizeof(INPUT)) != 2) logWarn("test aid: the key press was not sent");
}

// Ends the process at once, as the close handler's last step asks.
[[noreturn]] void exitNow(int code) {
  logInfo("client exiting, code " + std::to_string(code));
  // C streams are flushed first so buffered output is written before the process ends.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace

WinClient::WinClient(WinScheduler& scheduler, Platform& platform, win32::Win32SystemEvents& systemEvents,
                     const DeploymentSettings& deployment,
                     const std::string& deployPath, ProgramOptions options, std::string exeDir,
                     std::string buildVersion)
    : scheduler_(scheduler),
      http_(*platform.http),
      options_(std::move(options)),
      dialogs_([this] { return context_ ? context_->appTitle() : std::string(kStartupAppTitle); }),
      ctx_(platform, scheduler, dialogs_, tray_, deployment),
      program_(ctx_, Program::loadRouteSetsBeside(deployPath, *platform.codePage), [this] { runLogin(); },
               processShell(std::move(exeDir))),
      window_(ctx_, http_, program_.parts, tray_, &systemEvents) {
  // Until here context_ is null, so a message box shown while the context, program or main window
  // was being built takes kStartupAppTitle as its title.
  context_ = &ctx_;
  ctx_.buildVersion = std::move(buildVersion);
  dialogs_.setUnattended(!options_.screenshotPath.empty());
  // Each option window is run with the main window as its owner.
  program_.windows.setWindows(OptionWindows{
      [this](AdvancedSettingsForm& form, std::function<void()>& close) {
        runAdvancedSettingsView(ctx_, form, close, window_.hwnd());
      },
      [this](ChangePasswordForm& form, std::function<void()>& close) {
        runChangePasswordView(ctx_, form, close, window_.hwnd());
      }});
}

MainFormShell WinClient::processShell(std::string exeDir) {
  MainFormShell shell;
  shell.exitProcess = [this](int code) {
    tray_.setEnabled(false);  // no icon left behind
    exitNow(code);
  };
  shell.programDir = std::move(exeDir);
  return shell;
}

void WinClient::runLogin() {
  LoginForm form(ctx_, LoginRequests::over(http_, *ctx_.platform.codePage), LoginShell{});
  LoginView login(ctx_, form, http_);
  if (options_.autoLogin) {
    // Test aid: the login window with the credentials typed in, logging in by itself.
    login.form().controls.userNameEdit.setText(options_.autoLogin->first);
    login.form().controls.passwordEdit.setText(options_.autoLogin->second);
    scheduler_.schedule(scheduler_.nowMs() + 800,
                        [this, &login] { runHandler(dialogs_, [&login] { login.form().controls.loginButton.trigger(); }); });
  }
  login.runModal();
}

int WinClient::run() {
  // Later windows are created only after the login, and settings load before the window shows. The
  // test aids are scheduled before the loop starts, and the loop's return value is the exit code.
  window_.runFormCreate();  // the login; a failed one has ended the process here
  window_.createLaterWindows();
  program_.windows.loadAdvancedSettings();
  window_.show();
  logInfo("main window shown");
  scheduleTestAids();
  return scheduler_.run();
}

void WinClient::scheduleTestAids() {
  if (options_.autoConnect) {
    // Press the connect button once the line list has filled.
    scheduler_.schedule(scheduler_.nowMs() + 2500, [this] {
      logInfo("test aid: pressing connect");
      runHandler(dialogs_, [this] { ctx_.main.connectButton.trigger(); });
    });
  }
  for (const auto& [key, ms] : options_.hotkeyPresses) {
    // The user presses a key; a registered hotkey reaches the program as WM_HOTKEY.
    scheduler_.schedule(scheduler_.nowMs() + ms, [name = key] {
      logInfo("test aid: pressing " + name);
      // A name that hotkeyCode does not know is logged, but no key is sent.
      if (auto vk = hotkeyCode(name)) pressKey(*vk);
    });
  }
  // A screenshot window plus a path saves that window, and a path alone saves the main window.
  // With no path, no screenshot is scheduled.
  if (!options_.screenshotWindow.empty() && !options_.screenshotPath.empty()) scheduleSmallWindowScreenshot();
  else if (!options_.screenshotPath.empty()) scheduleMainWindowScreenshot();
}

void WinClient::scheduleSmallWindowScreenshot() {
  // Any name other than "advanced" picks the change-password window.
  const bool advanced = options_.screenshotWindow == "advanced";
  // After the configured delay, a capture is queued 1500 ms ahead and the menu item is triggered
  // to open the window. The capture posts WM_CLOSE to that window whatever the result.
  // requestClose follows once the trigger call returns.
  scheduler_.schedule(scheduler_.nowMs() + options_.screenshotDelayMs, [this, advanced] {
    scheduler_.schedule(scheduler_.nowMs() + 1500, [this, advanced] {
      // Found by window class name, and saved only when present and visible.
      HWND small = FindWindowW(advanced ? L"ZqAdvancedSettings" : L"ZqChangePassword", nullptr);
      const bool saved =
          small && IsWindowVisible(small) && saveWindowPng(small, win32::widen(options_.screenshotPath));
      logInfo((saved ? "screenshot saved: " : "screenshot failed: ") + options_.screenshotPath);
      if (small) PostMessageW(small, WM_CLOSE, 0, 0);
    });
    runHandler(dialogs_, [this, advanced] {
      MainControls& m = ctx_.main;
      (advanced ? m.advancedSettingsItem : m.changePasswordItem).trigger();
    });
    window_.requestClose();
  });
}

void WinClient::scheduleMainWindowScreenshot() {
  scheduler_.schedule(scheduler_.nowMs() + options_.screenshotDelayMs, [this] {
    const std::wstring path = win32::widen(options_.screenshotPath);
    logInfo(saveWindowPng(window_.hwnd(), path) ? "screenshot saved: " + options_.screenshotPath
                                                : "screenshot failed: " + options_.screenshotPath);
    // The status text, first dial-bar panel and line count are logged to show what state the
    // capture caught.
    logInfo("status line at the screenshot: " + ctx_.main.statusLabel.text() + " | " +
            ctx_.main.dialStatusBar.panel(0) + " | lines: " + std::to_string(window_.parts().lineList.count()));
    // The client closes after the capture, whether it was saved or not.
    window_.requestClose();
  });
}

}  // namespace zq::winui
