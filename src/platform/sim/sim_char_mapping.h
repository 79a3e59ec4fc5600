#pragma once
// Simplified to Traditional Chinese with OpenCC, one code point at a time, so a
// phrase rule never changes the length: the result has as many code points as
// the input, as LCMapString's character mapping does. The Taiwan table gives the
// forms readers of a Traditional interface expect (為, 啟), as Windows does.
// Without a loadable OpenCC configuration the mapping fails.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/char_mapping.h"

namespace zq {

class SimCharMapping : public CharMapping {
 public:
  static constexpr const char* kDefaultConfig = "/usr/share/opencc/s2tw.json";

  explicit SimCharMapping(std::string configPath = kDefaultConfig);
  ~SimCharMapping() override;
  SimCharMapping(const SimCharMapping&) = delete;
  SimCharMapping& operator=(const SimCharMapping&) = delete;

  std::optional<std::string> toTraditional(const std::string& simplified) override;

 private:
  bool ensureOpen();  // with mutex_ held
  std::string mapOne(const std::string& codePoint);  // with mutex_ held

  std::string configPath_;
  std::mutex mutex_;
  void* handle_ = nullptr;
  bool failed_ = false;
  std::map<std::string, std::string> cache_;
};

}  // namespace zq
