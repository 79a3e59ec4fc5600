#pragma once
// Per-user data protection (DPAPI): only the same Windows user can unprotect,
// and never with a prompt (CRYPTPROTECT_UI_FORBIDDEN).
#include "platform/data_protection.h"

namespace zq::win32 {

class Win32DataProtection final : public DataProtection {
 public:
  std::optional<std::vector<std::uint8_t>> protect(const std::string& clear) override;
  std::optional<std::string> unprotect(const std::vector<std::uint8_t>& blob) override;
};

}  // namespace zq::win32
