// The system code page conversion (GBK, as the service speaks it) of every reply
// body and form value.
#include "fuzz_check.h"
#include "platform/posix/iconv_code_page.h"

namespace {

bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += 1 + extra;
  }
  return true;
}

bool ascii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zq::IconvCodePage gbk("GBK");
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Whatever the service sends becomes text the program can show.
  const std::string shown = gbk.toUtf8(bytes);
  FUZZ_CHECK(validUtf8(shown));
  if (ascii(bytes)) FUZZ_CHECK(shown == bytes);

  // Whatever the program sends is code-page text, and it reads back the same.
  const std::string sent = gbk.fromUtf8(bytes);
  if (ascii(bytes)) FUZZ_CHECK(sent == bytes);
  FUZZ_CHECK(gbk.fromUtf8(gbk.toUtf8(sent)) == sent);
  return 0;
}
