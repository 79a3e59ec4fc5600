#pragma once
// Character mapping to Traditional Chinese (LCMapString with
// LCMAP_TRADITIONAL_CHINESE): character by character, same length as the input.
#include <optional>
#include <string>

namespace zq {

class CharMapping {
 public:
  virtual ~CharMapping() = default;
  // UTF-8 in, UTF-8 out; nullopt when the mapping fails.
  virtual std::optional<std::string> toTraditional(const std::string& simplified) = 0;
};

}  // namespace zq
