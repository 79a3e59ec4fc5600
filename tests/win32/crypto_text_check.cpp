// Data protection, MD5, the Traditional Chinese mapping and the text helpers.
#include <windows.h>

#include <cstdio>

#include "check.h"
#include "platform/md5.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_char_mapping.h"
#include "platform/win32/win32_data_protection.h"

using namespace zq;

namespace {

// Writes each of the 16 bytes as two lowercase hex digits, high nibble first, so the byte 0xd4
// gives "d4". The 32 characters are then compared with the listed digests.
std::string hex(const std::array<std::uint8_t, 16>& d) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace

CHECK_GROUP("data protection: round trip and damaged blobs") {
  win32::Win32DataProtection dp;
  // Non-ASCII text, the empty string, and a three-byte string with an embedded NUL. The last is
  // built with an explicit length so the NUL and the "b" after it are kept.
  for (const std::string& clear : {std::string("pässwörd 密码"), std::string(), std::string("a\0b", 3)}) {
    const auto blob = dp.protect(clear);
    CHECK(blob.has_value());
    if (!blob) continue;
    // The blob must differ from the clear bytes, so protect did more than hand back its input.
    CHECK(*blob != std::vector<std::uint8_t>(clear.begin(), clear.end()));
    const auto back = dp.unprotect(*blob);
    CHECK(back.has_value() && *back == clear);
  }
  const auto blob = dp.protect("secret");
  // Only a blob longer than 8 bytes is damaged. Flipping bits in the third byte from the end must
  // make unprotect refuse it rather than return altered text.
  if (blob && blob->size() > 8) {
    auto damaged = *blob;
    damaged[damaged.size() - 3] ^= 0x5a;
    CHECK(!dp.unprotect(damaged).has_value());
  }
  // An empty blob and a three-byte blob are both refused.
  CHECK(!dp.unprotect({}).has_value());
  CHECK(!dp.unprotect({1, 2, 3}).has_value());
}

CHECK_GROUP("md5: RFC 1321 test suite") {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) CHECK_NOTE(hex(md5Digest(c.input)) == c.digest, c.digest);
}

CHECK_GROUP("char mapping: Simplified to Traditional") {
  win32::Win32CharMapping mapping;
  const std::string simplified = "欢迎使用岚鲸动态IP官方版";
  const auto out = mapping.toTraditional(simplified);
  CHECK_NOTE(out.has_value(), "LCMapStringEx(LCMAP_TRADITIONAL_CHINESE) failed");
  // Only a result that is unchanged, and only under Wine, is excused. Any other result still goes
  // to the exact comparison below.
  if (out && *out == simplified && wincheck::underWine()) {
    // Wine copies the text unchanged for LCMAP_TRADITIONAL_CHINESE: that, and only that, is excused.
    std::printf("  not implemented by Wine: the text comes back unchanged\n");
  } else if (out) {
    CHECK_NOTE(*out == "歡迎使用嵐鯨動態IP官方版", "got: " + *out);
  }
  // Empty text maps to empty text, and ASCII-only text comes back unchanged.
  CHECK(mapping.toTraditional("") == std::optional<std::string>(""));
  CHECK(mapping.toTraditional("ZelQon ADSL Client v2020.5") == std::optional<std::string>("ZelQon ADSL Client v2020.5"));
}

CHECK_GROUP("text: UTF-8 and UTF-16 at the boundary") {
  CHECK(win32::widen("岚鲸 IP") == L"\u5c9a\u9cb8 IP");
  CHECK(win32::narrow(L"\u5c9a\u9cb8 IP") == "岚鲸 IP");
  CHECK(win32::narrow(win32::widen("😀")) == "😀");  // outside the BMP: a surrogate pair
  // An invalid UTF-8 byte becomes U+FFFD rather than failing or being dropped.
  CHECK(win32::widen("a\xff") == std::wstring(L"a\ufffd"));

  wchar_t field[4];
  CHECK(win32::copyToField(field, L"abc") && std::wstring(field) == L"abc");
  // A four-element field holds three characters plus the terminator. Four characters are refused
  // and the field is left empty.
  CHECK(!win32::copyToField(field, L"abcd") && field[0] == L'\0');  // never cut
}
