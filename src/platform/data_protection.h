#pragma once
// Per-user data protection (CryptProtectData / CryptUnprotectData).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

class DataProtection {
 public:
  virtual ~DataProtection() = default;
  virtual std::optional<std::vector<std::uint8_t>> protect(const std::string& clear) = 0;
  // nullopt when the blob cannot be unprotected (damaged, other user or machine).
  virtual std::optional<std::string> unprotect(const std::vector<std::uint8_t>& blob) = 0;
};

}  // namespace zq
