/*
 * Maps Simplified to Traditional Chinese text through OpenCC one code point at a time, caching
 * each mapping. toTraditional takes the lock and opens the OpenCC handle on first use. It then
 * walks the UTF-8 bytes, copying single-byte characters as they are and passing each multibyte
 * code point to mapOne.
 */
#include "platform/sim/sim_char_mapping.h"

#include <opencc/opencc.h>

namespace zq {

namespace {

opencc_t asHandle(void* h) { return static_cast<opencc_t>(h); }

// Length in bytes of the UTF-8 sequence starting with `lead`; 0 when invalid.
std::size_t sequenceLength(unsigned char lead) {
  // Continuation bytes (0x80..0xBF) and 0xF8 or above give 0. For example, 0xE4 gives 3.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

std::size_t countCodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Counts every byte that is not a continuation byte (10xxxxxx), which is one byte per code
    // point.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

SimCharMapping::SimCharMapping(std::string configPath) : configPath_(std::move(configPath)) {}

SimCharMapping::~SimCharMapping() {
  if (handle_) opencc_close(asHandle(handle_));
}

bool SimCharMapping::ensureOpen() {
  if (handle_) return true;
  // A failed open is remembered, so later calls fail at once without opening again.
  if (failed_) return false;
  opencc_t h = opencc_open(configPath_.c_str());
  // opencc_open reports failure as (opencc_t)-1, and null is treated the same.
  if (h == reinterpret_cast<opencc_t>(-1) || h == nullptr) {
    failed_ = true;
    return false;
  }
  handle_ = h;
  return true;
}

std::string SimCharMapping::mapOne(const std::string& codePoint) {
  auto hit = cache_.find(codePoint);
  if (hit != cache_.end()) return hit->second;
  std::string mapped = codePoint;
  // When the conversion returns null, the code point stays as it was, and that result is cached as
  // well.
  if (char* out = opencc_convert_utf8(asHandle(handle_), codePoint.data(), codePoint.size())) {
    std::string converted(out);
    opencc_convert_utf8_free(out);
    // A character with several readings may come back as more than one; keep
    // the original then, so the length never changes.
    if (countCodePoints(converted) == 1) mapped = converted;
  }
  cache_.emplace(codePoint, mapped);
  return mapped;
}

std::optional<std::string> SimCharMapping::toTraditional(const std::string& simplified) {
  std::lock_guard lock(mutex_);
  if (!ensureOpen()) return std::nullopt;
  std::string result;
  result.reserve(simplified.size());
  std::size_t i = 0;
  while (i < simplified.size()) {
    unsigned char lead = static_cast<unsigned char>(simplified[i]);
    std::size_t len = sequenceLength(lead);
    // An invalid lead byte, or a sequence cut off at the end, fails the whole text rather than
    // copying part of it.
    if (len == 0 || i + len > simplified.size()) return std::nullopt;  // not UTF-8
    std::string cp = simplified.substr(i, len);
    result += len == 1 ? cp : mapOne(cp);
    i += len;
  }
  return result;
}

}  // namespace zq
