#pragma once
// The system browser's data as Windows exposes it: WinINet's session option and
// URL cache, the current user's cookie folder and the shell's file deletion.
#include <cstdint>
#include <optional>
#include <string>

namespace zq {

constexpr int kInternetOptionEndBrowserSession = 42;
constexpr int kErrorNoMoreItems = 259;     // ERROR_NO_MORE_ITEMS
constexpr std::uint32_t kFofNoConfirmation = 0x10;
constexpr std::uint32_t kFofNoRecursion = 0x1000;

using UrlCacheEnum = std::uint64_t;  // 0 = none

class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // InternetSetOptionW with no handle and no buffer.
  virtual bool setOption(int option) = 0;
  // FindFirstUrlCacheEntryW with no pattern: the enumeration and the first
  // entry's source URL, or 0 when there is nothing to enumerate.
  virtual UrlCacheEnum findFirst(std::string& sourceUrl) = 0;
  // FindNextUrlCacheEntryW: 0, kErrorNoMoreItems or another error code.
  virtual int findNext(UrlCacheEnum enumeration, std::string& sourceUrl) = 0;
  virtual void findClose(UrlCacheEnum enumeration) = 0;
  virtual bool deleteEntry(const std::string& sourceUrl) = 0;
};

class ShellFiles {
 public:
  virtual ~ShellFiles() = default;
  // SHGetSpecialFolderPath(CSIDL_COOKIES) as a file system path.
  virtual std::optional<std::string> cookieFolder() = 0;
  // SHFileOperationW(FO_DELETE) of a pattern path such as "C:\...\Cookies\*.txt";
  // recurses into subfolders unless FOF_NORECURSION (0x1000) is given.
  // Returns the shell's result, 0 = success.
  virtual int deleteFiles(const std::string& pattern, std::uint32_t flags) = 0;
};

}  // namespace zq
