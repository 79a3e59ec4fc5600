// MD5 through OpenSSL's EVP interface (the native digest on Linux).
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/md5.h"

namespace zq {

std::array<std::uint8_t, 16> md5Digest(std::string_view bytes) {
  std::array<std::uint8_t, 16> out{};
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, EVP_md5(), nullptr) != 1 || len != out.size()) {
    throw std::runtime_error("MD5 digest is not available");
  }
  return out;
}

}  // namespace zq
