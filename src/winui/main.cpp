// The Windows client's entry: the DLL search, the log, COM, the options, the
// one-client claim, the deployment settings, the platform (the real machine
// through the win32 backend, HTTP through WinHTTP), then the client and its
// message loop.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program_options.h"
#include "app/single_start.h"
#include "core/app_context.h"
#include "core/deployment.h"
#include "core/language.h"
#include "core/remembered_language.h"
#include "core/session.h"
#include "platform/blocking_calls.h"
#include "platform/diag_log.h"
#include "platform/win32/redirection_guard.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_char_mapping.h"
#include "platform/win32/win32_instance_claim.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/winhttp_client.h"
#include "winui/build_version.h"
#include "winui/log_file.h"
#include "winui/main_view.h"
#include "winui/win_client.h"
#include "winui/win_scheduler.h"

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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before any DLL is loaded at run time: from the system folder only.
  const bool dllSearchRestricted = zq::win32::restrictDllSearchToSystemFolder();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // Before the log folder is touched: no junction a standard user made is followed.
  const zq::win32::RedirectionGuardResult guard = zq::win32::enforceRedirectionTrust();
  const std::wstring logFolder = zq::winui::defaultLogFolder();
  const bool logged = zq::winui::installLogFile(logFolder);
  zq::logInfo("client starting; log folder " + zq::win32::narrow(logFolder));
  if (!logged) zq::logWarn("the log file is not written; log lines go to stderr only");
  if (guard.on)
    zq::logInfo("RedirectionGuard on: junctions made by standard users are not followed");
  else
    zq::logWarn("RedirectionGuard not on (" + guard.why + "); the log folder's links are checked before it opens");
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

  // Deployment settings (and routes.ini beside them): --deploy, else
  // deployment.ini next to the executable; never from a parent folder.
  const std::string exeDir = zq::win32::narrow(programFolder());
  const std::string deployPath = zq::installedDeployment(options->deployPath, exeDir + "\\deployment.ini", fileExists);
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

  zq::winui::WinClient client(scheduler, platform, backend->systemEvents(), *deployment, deployPath, std::move(*options),
                            exeDir, zq::winui::buildVersion());
  const int code = client.run();
  zq::logInfo("client exiting, code " + std::to_string(code));
  return code;
}
