// md5Digest through CryptoAPI: an ephemeral provider context (no key
// container) and a CALG_MD5 hash object.
#include <windows.h>
#include <wincrypt.h>

#include "platform/md5.h"

namespace zq {
namespace {

class Provider {
 public:
  Provider() {
    if (!CryptAcquireContextW(&prov_, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) prov_ = 0;
  }
  ~Provider() {
    if (prov_) CryptReleaseContext(prov_, 0);
  }
  HCRYPTPROV get() const { return prov_; }

 private:
  HCRYPTPROV prov_ = 0;
};

class Hash {
 public:
  explicit Hash(HCRYPTPROV prov) {
    if (!prov || !CryptCreateHash(prov, CALG_MD5, 0, 0, &hash_)) hash_ = 0;
  }
  ~Hash() {
    if (hash_) CryptDestroyHash(hash_);
  }
  HCRYPTHASH get() const { return hash_; }

 private:
  HCRYPTHASH hash_ = 0;
};

}  // namespace

// CryptoAPI's MD5 with a verify-only context has no failure mode short of a
// broken system; should it fail anyway, the all-zero digest comes back, which
// matches no digest the service expects, so the check fails visibly.
std::array<std::uint8_t, 16> md5Digest(std::string_view bytes) {
  std::array<std::uint8_t, 16> digest{};
  Provider provider;
  Hash hash(provider.get());
  if (!hash.get()) return digest;

  // CryptHashData takes a DWORD length: feed large inputs in pieces.
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD piece = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    if (!CryptHashData(hash.get(), data, piece, 0)) return {};
    data += piece;
    left -= piece;
  }
  DWORD size = static_cast<DWORD>(digest.size());
  if (!CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &size, 0) || size != digest.size()) return {};
  return digest;
}

}  // namespace zq
