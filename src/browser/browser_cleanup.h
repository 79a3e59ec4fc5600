#pragma once
// Wipes the system browser's traces before a connection or a line change: the
// browser session and the cookie files, then every entry of the URL cache.
// Best effort: refusals are ignored; an error thrown by a seam (memory
// exhaustion) is passed on so the caller can abandon its connect.
#include "platform/browser_data.h"

namespace zq {

// What one cleanup did, for the log and the tests.
struct BrowserCleanupResult {
  bool cookieFolderFound = false;
  int cacheEntriesSeen = 0;
  int cacheEntriesDeleted = 0;
};

// The session and cookie part: ends the browser session and deletes "*.txt"
// in the cookie folder and its subfolders.
void cleanSessionAndCookies(UrlCache& cache, ShellFiles& shell, BrowserCleanupResult& result);
// The cache part: walks the URL cache and deletes each entry.
void cleanUrlCache(UrlCache& cache, BrowserCleanupResult& result);

// Both parts, in that order.
BrowserCleanupResult clearBrowserData(UrlCache& cache, ShellFiles& shell);

}  // namespace zq
