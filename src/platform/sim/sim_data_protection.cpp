/*
 * Seals and opens byte blobs with AES-256-GCM through OpenSSL, keyed by a 32-byte machine key
 * stored as hex in the simulated machine document. protect fetches or creates that key, then
 * sealBytes writes the magic, a fresh random nonce, the cipher text and the tag. unprotect only
 * reads a key that already exists, then openBytes checks the magic and the tag before it returns
 * any clear text. Because unprotect passes create as false, it never makes a key.
 */
#include "platform/sim/sim_data_protection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

#include "platform/sim/sim_json.h"

namespace zq {

namespace sim {

namespace {
// The four bytes every sealed blob starts with; openBytes rejects a blob whose first four bytes
// differ.
constexpr std::uint8_t kMagic[4] = {'Z', 'Q', 'D', 'P'};
// Nonce length in bytes. A fresh random nonce is drawn for each seal and stored right after the
// magic.
constexpr int kNonce = 12;
// Full-length GCM tag, appended after the cipher text and checked when the blob is opened.
constexpr int kTag = 16;
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
}  // namespace

std::optional<std::vector<std::uint8_t>> sealBytes(const std::vector<std::uint8_t>& key, const std::string& clear) {
  // Only a 32-byte key fits AES-256; any other size yields nullopt before any work is done.
  if (key.size() != 32) return std::nullopt;
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  std::uint8_t nonce[kNonce];
  if (RAND_bytes(nonce, kNonce) != 1) return std::nullopt;
  out.insert(out.end(), nonce, nonce + kNonce);
  Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) return std::nullopt;
  // GCM output is as long as its input, so the 16 spare bytes are only headroom. Example: 10 clear
  // bytes give 10 cipher bytes and a blob of 4+12+10+16 = 42 bytes.
  std::vector<std::uint8_t> cipher(clear.size() + 16);
  int len = 0;
  if (EVP_EncryptUpdate(ctx.get(), cipher.data(), &len, reinterpret_cast<const unsigned char*>(clear.data()),
                        static_cast<int>(clear.size())) != 1)
    return std::nullopt;
  int total = len;
  // Final must run before the tag can be read by the ctrl call below; whatever it writes is
  // counted into total.
  if (EVP_EncryptFinal_ex(ctx.get(), cipher.data() + total, &len) != 1) return std::nullopt;
  total += len;
  out.insert(out.end(), cipher.begin(), cipher.begin() + total);
  std::uint8_t tag[kTag];
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) != 1) return std::nullopt;
  out.insert(out.end(), tag, tag + kTag);
  return out;
}

std::optional<std::string> openBytes(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& blob) {
  // The shortest valid blob is 32 bytes: magic, nonce and tag around empty cipher text. Shorter
  // input is rejected before the length arithmetic below, so cipherLen cannot go negative.
  if (key.size() != 32 || blob.size() < 4 + kNonce + kTag) return std::nullopt;
  if (!std::equal(kMagic, kMagic + 4, blob.begin())) return std::nullopt;
  const std::uint8_t* nonce = blob.data() + 4;
  const std::uint8_t* cipher = nonce + kNonce;
  // Example: a 42-byte blob holds 42-4-12-16 = 10 cipher bytes.
  int cipherLen = static_cast<int>(blob.size()) - 4 - kNonce - kTag;
  std::vector<std::uint8_t> tag(blob.end() - kTag, blob.end());
  Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1) return std::nullopt;
  std::string clear(static_cast<std::size_t>(cipherLen) + 16, '\0');
  int len = 0;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()), &len, cipher, cipherLen) != 1)
    return std::nullopt;
  int total = len;
  // The expected tag must be set before DecryptFinal, which verifies it. A wrong key, an altered
  // byte or an altered tag makes Final fail, and the call returns nullopt.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1) return std::nullopt;
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()) + total, &len) != 1)
    return std::nullopt;
  total += len;
  clear.resize(static_cast<std::size_t>(total));
  return clear;
}

}  // namespace sim

// Reads "data_protection.key" through inspect; text that is not hex, or that decodes to other than
// 32 bytes, counts as absent. When the key is absent and create is set, 32 random bytes are
// written through update. Returns nullopt when no key exists and create is false, when random
// generation fails, or when update throws SimMachineError.
std::optional<std::vector<std::uint8_t>> SimDataProtection::machineKey(bool create) {
  std::optional<std::vector<std::uint8_t>> key;
  machine_.inspect([&](const nlohmann::json& doc) {
    auto dp = doc.find("data_protection");
    if (dp == doc.end()) return;
    auto k = sim::fromHex(sim::stringOr(*dp, "key", ""));
    if (k && k->size() == 32) key = std::move(k);
  });
  if (key || !create) return key;
  std::vector<std::uint8_t> fresh(32);
  if (RAND_bytes(fresh.data(), 32) != 1) return std::nullopt;
  try {
    machine_.update([&](nlohmann::json& doc) {
      auto& dp = sim::section(doc, "data_protection");
      // Another thread may have made the key meanwhile: keep the first one.
      auto existing = sim::fromHex(sim::stringOr(dp, "key", ""));
      if (existing && existing->size() == 32) {
        // Adopting the stored key means concurrent first callers all seal under one key.
        fresh = *existing;
        return;
      }
      dp["key"] = sim::toHex(fresh);
    });
  } catch (const SimMachineError&) {
    return std::nullopt;
  }
  return fresh;
}

std::optional<std::vector<std::uint8_t>> SimDataProtection::protect(const std::string& clear) {
  auto key = machineKey(true);
  if (!key) return std::nullopt;
  return sim::sealBytes(*key, clear);
}

std::optional<std::string> SimDataProtection::unprotect(const std::vector<std::uint8_t>& blob) {
  // No key is created here: with no stored key, no blob could have been sealed on this machine.
  auto key = machineKey(false);
  if (!key) return std::nullopt;
  return sim::openBytes(*key, blob);
}

}  // namespace zq
