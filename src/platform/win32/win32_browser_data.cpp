/*
 * Implements the browser cleanup's URL cache and shell file seams on Windows. The WinINet
 * functions come from a table that systemFunctions resolves once from the system folder. Every
 * cache method checks complete first and fails quietly when any function is missing. Enumeration
 * hands the WinINet find handle to the caller as an opaque UrlCacheEnum: findFirst opens it,
 * findNext walks it, and findClose ends it. Each find call reads into an EntryBuffer that grows to
 * the size the system asks for.
 */
#include "platform/win32/win32_browser_data.h"

#include <windows.h>
#include <wininet.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

// WinINet is not one of the DLLs Windows protects on every version: loaded from
// the system folder at run time, once.
struct WinInetFunctions {
  decltype(&::InternetSetOptionW) internetSetOption = nullptr;
  decltype(&::FindFirstUrlCacheEntryW) findFirstUrlCacheEntry = nullptr;
  decltype(&::FindNextUrlCacheEntryW) findNextUrlCacheEntry = nullptr;
  decltype(&::FindCloseUrlCache) findCloseUrlCache = nullptr;
  decltype(&::DeleteUrlCacheEntryW) deleteUrlCacheEntry = nullptr;
  bool complete = false;

  bool resolveFrom(const SystemLibrary& library) {
    // The single & makes every resolve run even after a miss, so each pointer ends up set to its
    // export or to null.
    return library.resolve("InternetSetOptionW", internetSetOption) &
           library.resolve("FindFirstUrlCacheEntryW", findFirstUrlCacheEntry) &
           library.resolve("FindNextUrlCacheEntryW", findNextUrlCacheEntry) &
           library.resolve("FindCloseUrlCache", findCloseUrlCache) &
           library.resolve("DeleteUrlCacheEntryW", deleteUrlCacheEntry);
  }
};

const WinInetFunctions& wininet() { return systemFunctions<WinInetFunctions>(L"wininet.dll"); }

// Cache entries carry a variable tail (file name, headers): the buffer grows
// until the entry fits.
struct EntryBuffer {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4096);
  INTERNET_CACHE_ENTRY_INFOW* entry() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(bytes.data()); }
  DWORD size() const { return static_cast<DWORD>(bytes.size()); }
  std::string sourceUrl() {
    const wchar_t* url = entry()->lpszSourceUrlName;
    return url ? narrow(url) : std::string();
  }
};

}  // namespace

bool Win32UrlCache::setOption(int option) {
  if (!wininet().complete) return false;
  return wininet().internetSetOption(nullptr, static_cast<DWORD>(option), nullptr, 0) != FALSE;
}

UrlCacheEnum Win32UrlCache::findFirst(std::string& sourceUrl) {
  if (!wininet().complete) return 0;
  EntryBuffer buffer;
  // Up to four tries. On ERROR_INSUFFICIENT_BUFFER the call leaves the needed byte count in size,
  // and the buffer grows to that plus 16; for example, 4096 bytes become 6016 when 6000 are asked
  // for.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = buffer.size();
    HANDLE found = wininet().findFirstUrlCacheEntry(nullptr, buffer.entry(), &size);
    if (found) {
      sourceUrl = buffer.sourceUrl();
      return reinterpret_cast<UrlCacheEnum>(found);
    }
    // Any other error, such as an empty cache, ends with 0, the same value that means no
    // enumeration.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    buffer.bytes.resize(size + 16);
  }
  return 0;
}

int Win32UrlCache::findNext(UrlCacheEnum enumeration, std::string& sourceUrl) {
  // Returns 0 on success and otherwise the system's error code, so reaching the end of the cache
  // shows up as a nonzero code.
  if (!enumeration || !wininet().complete) return ERROR_INVALID_HANDLE;
  EntryBuffer buffer;
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = buffer.size();
    if (wininet().findNextUrlCacheEntry(reinterpret_cast<HANDLE>(enumeration), buffer.entry(), &size)) {
      sourceUrl = buffer.sourceUrl();
      return 0;
    }
    const DWORD rc = GetLastError();
    if (rc != ERROR_INSUFFICIENT_BUFFER) return static_cast<int>(rc);
    buffer.bytes.resize(size + 16);
  }
  return ERROR_INSUFFICIENT_BUFFER;
}

void Win32UrlCache::findClose(UrlCacheEnum enumeration) {
  if (enumeration && wininet().complete) wininet().findCloseUrlCache(reinterpret_cast<HANDLE>(enumeration));
}

bool Win32UrlCache::deleteEntry(const std::string& sourceUrl) {
  return wininet().complete && wininet().deleteUrlCacheEntry(widen(sourceUrl).c_str()) != FALSE;
}

std::optional<std::string> Win32ShellFiles::cookieFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COOKIES, FALSE)) return std::nullopt;
  return fieldText(folder);
}

int Win32ShellFiles::deleteFiles(const std::string& pattern, std::uint32_t flags) {
  // pFrom is a list of paths ended by an empty one: two NULs at the end.
  std::wstring from = widen(pattern);
  // An empty or unconvertible pattern is refused before the shell sees it, since an empty pFrom
  // list would name nothing.
  if (from.empty()) return ERROR_INVALID_PARAMETER;
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // Only the bits that fit the FILEOP_FLAGS type reach the shell.
  operation.fFlags = static_cast<FILEOP_FLAGS>(flags);
  return SHFileOperationW(&operation);
}

}  // namespace zq::win32
