// The browser cleanup over the simulated machine's URL cache and cookie folder.
#include "browser/browser_cleanup.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_browser_data.h"
#include "platform/sim/sim_json.h"
#include "platform/sim/sim_machine.h"
#include "support/temp_machine_file.h"

namespace zq {
namespace {

// Each test gets its own machine state file. SimUrlCache and SimShellFiles are both built over the
// same SimMachine, so what the cleanup deletes through them is read back from that one document.
class BrowserCleanupTest : public ::testing::Test {
 protected:
  BrowserCleanupTest()
      : machine_(file_.path()),
        cache_(machine_),
        shell_(machine_) {}

  // Replaces the whole "browser" section, so a test's state is exactly what it arranges and
  // nothing left from defaults.
  void arrange(nlohmann::json browser) {
    machine_.update([&](nlohmann::json& doc) { doc["browser"] = std::move(browser); });
  }
  nlohmann::json browser() {
    nlohmann::json b;
    // A missing "browser" section reads as an empty object, so later lookups on it still work.
    machine_.inspect([&](const nlohmann::json& doc) { b = doc.value("browser", nlohmann::json::object()); });
    return b;
  }

  // Members are initialised in this order, so file_ must stay first: machine_ takes its path, and
  // cache_ and shell_ take machine_.
  TempMachineFile file_;
  SimMachine machine_;
  SimUrlCache cache_;
  SimShellFiles shell_;
};

constexpr const char* kCookies = "C:\\Users\\demo\\AppData\\Roaming\\Microsoft\\Windows\\Cookies";

TEST_F(BrowserCleanupTest, DeletesCookieFilesInSubfoldersAndEveryUnlockedCacheEntry) {
  const std::string c = kCookies;
  // Traced: both cookie files are deleted, one of them in the Low subfolder. index.dat is kept
  // even though it sits in the cookie folder, and keep.txt lies outside it. Of three cache entries
  // the locked one stays, giving 3 seen and 2 deleted.
  arrange({{"cookie_folder", c},
           {"files", {c + "\\demo@a.txt", c + "\\Low\\demo@b.txt", c + "\\index.dat", "C:\\Users\\demo\\keep.txt"}},
           {"url_cache", {"http://a.example/", "http://b.example/x.png", "http://c.example/"}},
           {"locked_urls", {"http://b.example/x.png"}}});
  BrowserCleanupResult r = clearBrowserData(cache_, shell_);
  EXPECT_TRUE(r.cookieFolderFound);
  EXPECT_EQ(r.cacheEntriesSeen, 3);
  EXPECT_EQ(r.cacheEntriesDeleted, 2);
  nlohmann::json b = browser();
  EXPECT_EQ(b["files"], nlohmann::json({c + "\\index.dat", "C:\\Users\\demo\\keep.txt"}));
  EXPECT_EQ(b["url_cache"], nlohmann::json({"http://b.example/x.png"}));
  // The session is ended exactly once after the cleanup.
  EXPECT_EQ(b["session_ended"], 1);
}

TEST_F(BrowserCleanupTest, EmptyCacheAndNoCookieFolderEndAtOnce) {
  // There is no cookie_folder key at all, yet the cleanup still ends the session.
  arrange({{"url_cache", nlohmann::json::array()}});
  BrowserCleanupResult r = clearBrowserData(cache_, shell_);
  EXPECT_EQ(r.cacheEntriesSeen, 0);
  EXPECT_EQ(browser()["session_ended"], 1);
}

// A cache whose walk fails half-way: the walk stops and is closed.
class FailingCache : public UrlCache {
 public:
  bool setOption(int) override { return true; }
  UrlCacheEnum findFirst(std::string& url) override {
    url = "first";
    return 7;
  }
  // The first call reports success with "next" and the second fails, so the walk deletes exactly
  // "first" and "next".
  int findNext(UrlCacheEnum, std::string& url) override {
    if (++nexts == 2) return 5;  // access denied: the walk ends
    url = "next";
    return 0;
  }
  void findClose(UrlCacheEnum e) override { closed = e; }
  bool deleteEntry(const std::string& url) override {
    if (url == "boom") throw std::bad_alloc();
    deleted.push_back(url);
    return true;
  }
  int nexts = 0;
  UrlCacheEnum closed = 0;
  std::vector<std::string> deleted;
};

TEST(BrowserCacheWalk, StopsAtTheFirstErrorAndPassesOnAThrow) {
  FailingCache cache;
  BrowserCleanupResult r;
  cleanUrlCache(cache, r);
  EXPECT_EQ(cache.deleted, (std::vector<std::string>{"first", "next"}));
  EXPECT_EQ(cache.closed, 7u);

  // Its first entry is "boom", so the very first delete throws. The test expects the exception to
  // leave cleanUrlCache with handle 9 still closed.
  class ThrowingCache : public FailingCache {
    UrlCacheEnum findFirst(std::string& url) override {
      url = "boom";
      return 9;
    }
  } throwing;
  EXPECT_THROW(cleanUrlCache(throwing, r), std::bad_alloc);
  EXPECT_EQ(throwing.closed, 9u);
}

}  // namespace
}  // namespace zq
