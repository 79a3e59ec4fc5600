#pragma once
// Simplified -> Traditional Chinese with the system's own table
// (LCMapStringEx, LCMAP_TRADITIONAL_CHINESE, user default locale).
#include "platform/char_mapping.h"

namespace zq::win32 {

class Win32CharMapping final : public CharMapping {
 public:
  std::optional<std::string> toTraditional(const std::string& simplified) override;
};

}  // namespace zq::win32
