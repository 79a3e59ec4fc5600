// The Windows client's entry: the application title, the main window (whose
// creation runs the modal login), the windows used later, the message loop;
// the real machine through the win32 backend and HTTP through WinHTTP.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/convert.h"
#include "core/deployment.h"
#include "app/login_form.h"
#include "app/program_options.h"
#include "app/program.h"
#include "app/single_start.h"
#include "core/remembered_language.h"
#include "platform/win32/win32_char_mapping.h"
#include "platform/win32/win32_instance_claim.h"
#include "platform/win32/win32_registry.h"
#include "connection/line_change.h"
#include "platform/blocking_calls.h"
#include "platform/diag_log.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/winhttp_client.h"
#include "winui/advanced_settings_view.h"
#include "winui/change_password_view.h"
#include "winui/log_file.h"
#include "winui/login_view.h"
#include "winui/main_view.h"
#include "winui/screenshot.h"
#include "winui/win_dialogs.h"
#include "winui/win_scheduler.h"
#include "winui/win_tray.h"

namespace {

int startFailure(const std::string& text) {
  zq::logError("client not started: " + text);
  MessageBoxW(nullptr, zq::win32::widen(text).c_str(), zq::win32::widen(zq::kStartupAppTitle).c_str(),
              MB_OK | MB_ICONERROR);
  return 1;
}

std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Paths are UTF-8 inside the program (a folder may be named outside the
// system code page) and wide towards Windows.
bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(zq::win32::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Keyboard navigation (Tab, Enter, Esc) in the program's own windows.
bool dialogKeys(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  if (!root) return false;
  wchar_t cls[32] = {};
  GetClassNameW(root, cls, 32);
  if (std::wcsncmp(cls, L"Zq", 2) != 0) return false;
  // A window disabled behind a modal one takes no keys (they would press its
  // buttons), even when the window system still sends them there.
  if (!IsWindowEnabled(root)) return true;
  return IsDialogMessageW(root, &msg) != FALSE;
}

// Test aid: a key pressed and released on the keyboard, as the user would.
void pressKey(std::uint32_t vk) {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = static_cast<WORD>(vk);
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  if (SendInput(2, keys, sizeof(INPUT)) != 2) zq::logWarn("test aid: the key press was not sent");
}

// Ends the process at once, as the close handler's last step asks.
[[noreturn]] void exitNow(int code) {
  zq::logInfo("client exiting, code " + std::to_string(code));
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before any DLL is loaded at run time: from the system folder only.
  const bool dllSearchRestricted = zq::win32::restrictDllSearchToSystemFolder();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  const std::wstring logFolder = zq::winui::defaultLogFolder();
  zq::winui::installLogFile(logFolder);
  zq::logInfo("client starting; log folder " + zq::win32::narrow(logFolder));
  if (!dllSearchRestricted)
    zq::logWarn("DLL search not restricted to the system folder (SetDefaultDllDirectories missing or refused); "
                "the run-time DLLs are still loaded by their system path");
  // The window thread is a single-threaded apartment before any shell call
  // (the default browser may be a COM handler behind ShellExecuteW).
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(com)) zq::logWarn("COM apartment not initialised (" + std::to_string(static_cast<long>(com)) + ")");

  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(zq::win32::narrow(argv[i]));
  LocalFree(argv);
  std::string why;
  auto options = zq::parseProgramOptions(args, &why);
  if (!options) return startFailure(why);

  // One client at a time, before anything touches the network or the settings.
  zq::win32::Win32InstanceClaim claim(L"ZqMainWindow");
  if (!claim.held()) {
    zq::win32::Win32Registry registry;
    zq::win32::Win32CharMapping mapping;
    zq::Session remembered;
    remembered.languageIndex = zq::rememberedLanguageIndex(registry);
    const zq::Texts texts(remembered, mapping);
    zq::claimSingleStart(claim, [](const std::string& text) {
      MessageBoxW(nullptr, zq::win32::widen(text).c_str(), zq::win32::widen(zq::kStartupAppTitle).c_str(),
                  MB_OK | MB_ICONINFORMATION);
    }, texts);
    return 0;
  }

  // Deployment settings: --deploy, else deployment.ini next to the executable,
  // else deploy\demo.ini in its folder or a parent folder (a build tree).
  const std::string exeDir = zq::win32::narrow(programFolder());
  std::string deployPath = options->deployPath;
  if (deployPath.empty() && fileExists(exeDir + "\\deployment.ini")) deployPath = exeDir + "\\deployment.ini";
  if (deployPath.empty()) deployPath = zq::findDefaultDeployment(exeDir, {}, fileExists);
  if (deployPath.empty())
    return startFailure("No deployment settings: put deployment.ini next to the program or give --deploy FILE.");
  auto deployment = zq::DeploymentSettings::load(deployPath, &why);
  if (!deployment) return startFailure("Deployment settings " + deployPath + ": " + why);

  // Before the first window: the layout's scale for this screen.
  zq::winui::MainView::fitLayoutToScreen();

  zq::winui::WinScheduler scheduler;
  scheduler.setDialogKeys(dialogKeys);
  auto backend = zq::win32::makeWin32Backend(scheduler);
  zq::Platform platform = backend->platform();
  zq::win32::WinHttpClient winHttp;
  platform.http = &winHttp;
  std::unique_ptr<zq::BlockingCalls> blockingCalls;  // requests and waits off the window's thread
  if (!options->callsOnWindowThread) blockingCalls = std::make_unique<zq::BlockingCalls>(platform, scheduler);
  zq::HttpClient& http = *platform.http;

  zq::AppContext* context = nullptr;
  zq::winui::WinDialogs dialogs(
      [&context] { return context ? context->appTitle() : std::string(zq::kStartupAppTitle); });
  const bool unattended = !options->screenshotPath.empty();
  dialogs.setUnattended(unattended);
  zq::winui::WinTray tray;
  zq::AppContext ctx(platform, scheduler, dialogs, tray, *deployment);
  context = &ctx;

  auto runLogin = [&] {
    zq::LoginForm form(ctx, zq::LoginRequests::over(http, *platform.codePage), zq::LoginShell{});
    zq::winui::LoginView login(ctx, form, http);
    if (options->autoLogin) {
      // Test aid: the login window with the credentials typed in, logging in by itself.
      login.form().controls.userNameEdit.setText(options->autoLogin->first);
      login.form().controls.passwordEdit.setText(options->autoLogin->second);
      scheduler.schedule(scheduler.nowMs() + 800,
                         [&] { zq::runHandler(dialogs, [&] { login.form().onLoginButtonClick(); }); });
    }
    login.runModal();
  };

  zq::MainFormShell shell;
  shell.exitProcess = [&tray](int code) {
    tray.setEnabled(false);  // no icon left behind
    exitNow(code);
  };
  shell.programDir = exeDir;
  zq::Program program(ctx, zq::Program::loadRouteSetsBeside(deployPath, *platform.codePage), runLogin,
                      std::move(shell));
  zq::winui::MainView window(ctx, http, program.parts, tray);
  program.windows.setWindows(zq::OptionWindows{
      [&](zq::AdvancedSettingsForm& form, std::function<void()>& close) {
        zq::winui::runAdvancedSettingsView(ctx, form, close, window.hwnd());
      },
      [&](zq::ChangePasswordForm& form, std::function<void()>& close) {
        zq::winui::runChangePasswordView(ctx, form, close, window.hwnd());
      }});

  window.runFormCreate();  // the login; a failed one has ended the process here
  window.createLaterWindows();
  program.windows.loadAdvancedSettings();
  window.show();
  zq::logInfo("main window shown");

  if (options->autoConnect) {
    // Test aid: press the connect button once the line list has filled.
    scheduler.schedule(scheduler.nowMs() + 2500, [&] {
      zq::logInfo("test aid: pressing connect");
      zq::runHandler(dialogs, [&] { window.parts().onConnectButtonClick(); });
    });
  }
  for (const auto& [key, ms] : options->hotkeyPresses) {
    // Test aid: the user presses a key; a registered hotkey reaches the program as WM_HOTKEY.
    scheduler.schedule(scheduler.nowMs() + ms, [name = key] {
      zq::logInfo("test aid: pressing " + name);
      if (auto vk = zq::hotkeyCode(name)) pressKey(*vk);
    });
  }
  if (!options->screenshotWindow.empty() && !options->screenshotPath.empty()) {
    // Test aid: open a small window from its menu, save it, close it, then close everything.
    const bool advanced = options->screenshotWindow == "advanced";
    scheduler.schedule(scheduler.nowMs() + options->screenshotDelayMs, [&, advanced] {
      scheduler.schedule(scheduler.nowMs() + 1500, [&, advanced] {
        HWND small = FindWindowW(advanced ? L"ZqAdvancedSettings" : L"ZqChangePassword", nullptr);
        const bool saved = small && IsWindowVisible(small) &&
                           zq::winui::saveWindowPng(small, zq::win32::widen(options->screenshotPath));
        zq::logInfo((saved ? "screenshot saved: " : "screenshot failed: ") + options->screenshotPath);
        if (small) PostMessageW(small, WM_CLOSE, 0, 0);
      });
      zq::runHandler(dialogs, [&] {
        if (advanced) window.form().onAdvancedSettingsItemClick();
        else window.form().onChangePasswordItemClick();
      });
      window.requestClose();
    });
  } else if (!options->screenshotPath.empty()) {
    // Test aid: save the main window once the first-show work and the pages are done.
    scheduler.schedule(scheduler.nowMs() + options->screenshotDelayMs, [&] {
      const std::wstring path = zq::win32::widen(options->screenshotPath);
      zq::logInfo(zq::winui::saveWindowPng(window.hwnd(), path) ? "screenshot saved: " + options->screenshotPath
                                                                 : "screenshot failed: " + options->screenshotPath);
      zq::logInfo("status line at the screenshot: " + ctx.main.statusLabel.text() + " | " +
                  ctx.main.dialStatusBar.panel(0) + " | lines: " + std::to_string(window.parts().lineList.count()));
      window.requestClose();
    });
  }
  const int code = scheduler.run();
  zq::logInfo("client exiting, code " + std::to_string(code));
  return code;
}
