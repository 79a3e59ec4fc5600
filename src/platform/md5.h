#pragma once
// MD5 (RFC 1321) of raw bytes: OpenSSL on Linux, CryptoAPI in the win32 backend.
#include <array>
#include <cstdint>
#include <string_view>

namespace zq {

std::array<std::uint8_t, 16> md5Digest(std::string_view bytes);

}  // namespace zq
