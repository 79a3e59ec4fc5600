/*
 * Simulates the browser URL cache and the shell's file deletion over the "browser" section of the
 * simulated machine's JSON document. Reads go through machine_.inspect and changes through
 * machine_.update. A SimMachineError from an update becomes a failure result. A cache walk copies
 * the URL list when it starts, so later deletions do not change a walk in progress. Walks stay in
 * walks_ under mutex_ until findClose.
 */
#include "platform/sim/sim_browser_data.h"

#include "platform/sim/sim_json.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

namespace sim {

// Greedy matching with backtracking: on a mismatch after a '*', the star takes one more name
// character and matching resumes after it. For "a*c" against "abbc", the star first covers
// nothing, then "b", then "bb", after which the final c matches.
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  std::string p = lower(pattern), n = lower(name);
  std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace sim

namespace {

std::vector<std::string> stringList(const json& obj, const char* name) {
  std::vector<std::string> out;
  auto it = obj.find(name);
  // A missing key or a non-array value gives an empty list, and non-string items are skipped.
  if (it == obj.end() || !it->is_array()) return out;
  for (const auto& s : *it) {
    if (s.is_string()) out.push_back(s.get<std::string>());
  }
  return out;
}

const json& browser(const json& doc) {
  // A static empty object stands in for a missing section, so readers get defaults without the
  // document being changed.
  static const json empty = json::object();
  auto it = doc.find("browser");
  return it == doc.end() || !it->is_object() ? empty : *it;
}

}  // namespace

bool SimUrlCache::setOption(int option) {
  // Only the end-session option is accepted. Each accepted call adds one to a counter that starts
  // from 0 when absent.
  if (option != kInternetOptionEndBrowserSession) return false;
  try {
    machine_.update([](json& doc) {
      json& b = section(doc, "browser");
      b["session_ended"] = intOr(b, "session_ended", 0) + 1;
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return true;
}

UrlCacheEnum SimUrlCache::findFirst(std::string& sourceUrl) {
  std::vector<std::string> urls;
  machine_.inspect([&](const json& doc) { urls = stringList(browser(doc), "url_cache"); });
  // An empty cache gives 0, a value no walk gets, because handles count from 1. Otherwise the
  // first URL is returned here and the walk resumes at index 1.
  if (urls.empty()) return 0;
  std::lock_guard lock(mutex_);
  UrlCacheEnum handle = nextHandle_++;
  sourceUrl = urls.front();
  walks_[handle] = Walk{std::move(urls), 1};
  return handle;
}

int SimUrlCache::findNext(UrlCacheEnum enumeration, std::string& sourceUrl) {
  std::lock_guard lock(mutex_);
  auto it = walks_.find(enumeration);
  if (it == walks_.end()) return 6;  // ERROR_INVALID_HANDLE
  // After the last URL, every further call returns kErrorNoMoreItems, and the walk stays until
  // findClose.
  if (it->second.next >= it->second.urls.size()) return kErrorNoMoreItems;
  sourceUrl = it->second.urls[it->second.next++];
  return 0;
}

void SimUrlCache::findClose(UrlCacheEnum enumeration) {
  std::lock_guard lock(mutex_);
  walks_.erase(enumeration);
}

bool SimUrlCache::deleteEntry(const std::string& sourceUrl) {
  bool deleted = false;
  try {
    machine_.update([&](json& doc) {
      json& b = section(doc, "browser");
      for (const auto& locked : stringList(b, "locked_urls")) {
        // A locked URL is left in place, and the call reports false, the same result as for a URL
        // that is not cached.
        if (locked == sourceUrl) return;
      }
      json& cache = arraySection(b, "url_cache");
      for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->is_string() && it->get<std::string>() == sourceUrl) {
          // Only the first equal entry goes. The lambda returns at once, so the iterator that
          // erase invalidated is not used again.
          cache.erase(it);
          deleted = true;
          return;
        }
      }
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return deleted;
}

std::optional<std::string> SimShellFiles::cookieFolder() {
  std::optional<std::string> folder;
  machine_.inspect([&](const json& doc) {
    std::string f = stringOr(browser(doc), "cookie_folder", "");
    if (!f.empty()) folder = f;
  });
  return folder;
}

int SimShellFiles::deleteFiles(const std::string& pattern, std::uint32_t flags) {
  // The pattern splits at its last backslash. "C:\Cookies\*.txt" gives folder "c:\cookies\"
  // (lower-cased for comparing) and mask "*.txt".
  auto slash = pattern.find_last_of('\\');
  if (slash == std::string::npos) return 2;  // the shell wants a full path
  std::string folder = lower(pattern.substr(0, slash + 1));
  std::string mask = pattern.substr(slash + 1);
  // Without kFofNoRecursion, files in sub-folders are matched too.
  bool recurse = (flags & kFofNoRecursion) == 0;
  int matched = 0;
  try {
    machine_.update([&](json& doc) {
      json& files = arraySection(section(doc, "browser"), "files");
      json kept = json::array();
      for (auto& f : files) {
        std::string path = f.is_string() ? f.get<std::string>() : std::string();
        // A file is in the folder when its lower-cased path starts with the folder and is longer.
        // For "c:\cookies\sub\a.txt", rest is "sub\a.txt", nested is true, and base is "a.txt".
        bool inFolder = lower(path).compare(0, folder.size(), folder) == 0 && path.size() > folder.size();
        std::string rest = inFolder ? path.substr(folder.size()) : std::string();
        bool nested = rest.find('\\') != std::string::npos;
        std::string base = rest.substr(rest.find_last_of('\\') == std::string::npos ? 0 : rest.find_last_of('\\') + 1);
        if (inFolder && (recurse || !nested) && sim::wildcardMatch(mask, base)) {
          ++matched;
          continue;
        }
        kept.push_back(f);
      }
      // The list is rewritten only when something matched, so an unmatched pattern leaves the
      // document as it was.
      if (matched) files = kept;
    });
  } catch (const SimMachineError&) {
    // A failed store is reported as 1, distinct from 2 for no match.
    return 1;
  }
  return matched ? 0 : 2;  // ERROR_FILE_NOT_FOUND when nothing matched
}

}  // namespace zq
