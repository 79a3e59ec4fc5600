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

// Only web addresses are handed to the shell: ShellExecute with "open" would
// just as well start a program or open a local file if given a path, and some
// addresses (the update download) come from the service.
class Win32UrlOpener final : public UrlOpener {
 public:
  bool open(const std::string& url) override;
};

// True for "http://" and "https://" addresses (scheme case-insensitive) free of
// control characters.
bool isWebAddress(const std::string& url);

}  // namespace zq::win32
