#pragma once
// WinINet's URL cache and session option, the cookie folder and the shell's
// file deletion, for the browser cleanup.
#include "platform/browser_data.h"

namespace zq::win32 {

class Win32UrlCache final : public UrlCache {
 public:
  bool setOption(int option) override;
  UrlCacheEnum findFirst(std::string& sourceUrl) override;
  int findNext(UrlCacheEnum enumeration, std::string& sourceUrl) override;
  void findClose(UrlCacheEnum enumeration) override;
  bool deleteEntry(const std::string& sourceUrl) override;
};

class Win32ShellFiles final : public ShellFiles {
 public:
  std::optional<std::string> cookieFolder() override;
  int deleteFiles(const std::string& pattern, std::uint32_t flags) override;
};

}  // namespace zq::win32
