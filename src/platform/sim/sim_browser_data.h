#pragma once
// Browser data of the simulated machine, section "browser": "url_cache" (source
// URLs), "locked_urls" (entries in use, not deletable), "session_ended" (how
// often the session was ended), "cookie_folder" and "files" (the full Windows
// paths of the files under it).
#include <map>
#include <mutex>
#include <vector>

#include "platform/browser_data.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimUrlCache : public UrlCache {
 public:
  explicit SimUrlCache(SimMachine& machine) : machine_(machine) {}
  bool setOption(int option) override;
  UrlCacheEnum findFirst(std::string& sourceUrl) override;
  int findNext(UrlCacheEnum enumeration, std::string& sourceUrl) override;
  void findClose(UrlCacheEnum enumeration) override;
  bool deleteEntry(const std::string& sourceUrl) override;

 private:
  struct Walk {
    std::vector<std::string> urls;
    std::size_t next = 0;
  };
  SimMachine& machine_;
  std::mutex mutex_;
  std::map<UrlCacheEnum, Walk> walks_;
  UrlCacheEnum nextHandle_ = 1;
};

class SimShellFiles : public ShellFiles {
 public:
  explicit SimShellFiles(SimMachine& machine) : machine_(machine) {}
  std::optional<std::string> cookieFolder() override;
  int deleteFiles(const std::string& pattern, std::uint32_t flags) override;

 private:
  SimMachine& machine_;
};

namespace sim {
// Windows file-name wildcard match ("*", "?"), ignoring case.
bool wildcardMatch(const std::string& pattern, const std::string& name);
}  // namespace sim

}  // namespace zq
