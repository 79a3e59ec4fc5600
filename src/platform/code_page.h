#pragma once
// The system's ANSI code page (GBK, code page 936, on the service's usual
// machines): the service speaks it, the program speaks UTF-8. Conversions never
// fail: what cannot be converted is replaced, so a damaged reply still shows
// something.
#include <string>
#include <string_view>

namespace zq {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Text in the code page to UTF-8; a byte sequence the code page does not
  // define becomes U+FFFD.
  virtual std::string toUtf8(std::string_view ansi) = 0;
  // UTF-8 to the code page; a character the code page lacks (or invalid UTF-8)
  // becomes "?".
  virtual std::string fromUtf8(std::string_view utf8) = 0;
};

}  // namespace zq
