#pragma once
// Clipboard (CF_UNICODETEXT) and opening web addresses with the default browser.
#include "platform/desktop.h"

namespace zq::win32 {

// The clipboard needs an owner window (with none, SetClipboardData may fail
// after EmptyClipboard): a message-only window made on first use, on the
// user-interface thread that copies.
class Win32Clipboard final : public Clipboard {
 public:
  Win32Clipboard() = default;
  ~Win32Clipboard() override;
  Win32Clipboard(const Win32Clipboard&) = delete;
  Win32Clipboard& operator=(const Win32Clipboard&) = delete;
  bool setText(const std::string& utf8) override;

 private:
  void* owner_ = nullptr;
};

// Opens web addresses through the desktop's own shell (Explorer), so the
// browser starts with the user's rights, never with the elevated client's:
// IShellWindows::FindWindowSW(SWC_DESKTOP) -> IServiceProvider ->
// IShellBrowser -> QueryActiveShellView -> GetItemObject(SVGIO_BACKGROUND) ->
// IShellFolderViewDual -> Application -> IShellDispatch2::ShellExecute.
// When one step fails (no shell runs, another shell) the address is not
// opened and open() returns false; the failed step is logged. Only web
// addresses are handed on: "open" would just as well start a program or open
// a local file if given a path, and some addresses come from the service.
// Needs a COM apartment on the calling thread.
class Win32UrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

// The step of the path above that failed, "" when the shell took the address.
// (The Wine check walks the path step by step through this.)
std::string openThroughDesktopShell(const std::wstring& url);

// True for "http://" and "https://" addresses (scheme case-insensitive) free of
// control characters.
bool isWebAddress(const std::string& url);

}  // namespace zq::win32
