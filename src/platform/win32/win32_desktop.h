#pragma once
// Clipboard (CF_UNICODETEXT) and opening web addresses with the default browser.
#include "platform/desktop.h"

namespace zq::win32 {

class Win32Clipboard final : public Clipboard {
 public:
  bool setText(const std::string& utf8) override;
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
