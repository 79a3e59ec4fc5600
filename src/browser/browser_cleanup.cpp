/*
 * Clears the system browser's traces through two seams. The session is ended and the cookie files
 * are deleted first; then the URL cache is walked and each entry deleted. Both steps are counted
 * into the result, which is logged and returned.
 */
#include "browser/browser_cleanup.h"

#include "platform/diag_log.h"

namespace zq {

void cleanSessionAndCookies(UrlCache& cache, ShellFiles& shell, BrowserCleanupResult& result) {
  cache.setOption(kInternetOptionEndBrowserSession);
  const std::optional<std::string> folder = shell.cookieFolder();
  // With no folder, or an empty path, the cookie step ends here: cookieFolderFound stays false and
  // the cache part still runs.
  if (!folder || folder->empty()) return;
  result.cookieFolderFound = true;
  std::string pattern = *folder;
  // The backslash is added only when it is missing, so a folder "a" and "a\" both give the pattern
  // "a\*.txt".
  if (pattern.back() != '\\') pattern += '\\';
  pattern += "*.txt";
  // The shell recurses into subfolders by default; only the confirmation is off.
  shell.deleteFiles(pattern, kFofNoConfirmation);
}

void cleanUrlCache(UrlCache& cache, BrowserCleanupResult& result) {
  std::string url;
  const UrlCacheEnum walk = cache.findFirst(url);
  if (!walk) return;
  struct Closer {
    UrlCache& cache;
    UrlCacheEnum walk;
    ~Closer() { cache.findClose(walk); }
  } closer{cache, walk};
  for (;;) {
    // The first URL comes from findFirst, so the loop body runs once before any findNext.
    ++result.cacheEntriesSeen;
    if (cache.deleteEntry(url)) ++result.cacheEntriesDeleted;
    url.clear();
    if (cache.findNext(walk, url) != 0) break;  // no more items, or an error
  }
}

BrowserCleanupResult clearBrowserData(UrlCache& cache, ShellFiles& shell) {
  BrowserCleanupResult result;
  cleanSessionAndCookies(cache, shell, result);
  cleanUrlCache(cache, result);
  logInfo("browser cleanup: " + std::to_string(result.cacheEntriesDeleted) + " of " +
          std::to_string(result.cacheEntriesSeen) + " cache entries deleted" +
          (result.cookieFolderFound ? ", cookie files deleted" : ", no cookie folder"));
  return result;
}

}  // namespace zq
