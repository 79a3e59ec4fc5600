#include "platform/posix/iconv_code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zq {
namespace {

iconv_t asIconv(void* h) { return static_cast<iconv_t>(h); }

iconv_t openOrThrow(const std::string& to, const std::string& from) {
  iconv_t h = iconv_open(to.c_str(), from.c_str());
  if (h == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("unknown code page \"" + (to == "UTF-8" ? from : to) + "\"");
  return h;
}

// How much of `rest` (at a character iconv refused) to step over: the whole
// UTF-8 sequence when it is well formed, else its lead byte and the
// continuation bytes that follow it, so a broken sequence never eats the next
// character.
std::size_t utf8Step(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest[0]);
  const std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t step = 1;
  while (step < length && step < rest.size() && (static_cast<unsigned char>(rest[step]) & 0xC0) == 0x80) ++step;
  return step;
}

// Converts `in` with `h`; at an unconvertible or incomplete sequence appends
// `replacement` and goes on after `skip(rest of input)` bytes.
template <typename Skip>
std::string convert(iconv_t h, std::string_view in, std::string_view replacement, Skip skip) {
  iconv(h, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(in.size() * 3 / 2 + 8);
  char buffer[1024];
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc = iconv(h, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (cut off at the end): replace and step over it.
    out += replacement;
    const std::size_t step = std::min(srcLeft, std::max<std::size_t>(1, skip(std::string_view(src, srcLeft))));
    src += step;
    srcLeft -= step;
  }
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  iconv(h, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return out;
}

}  // namespace

IconvCodePage::IconvCodePage(std::string charset)
    : charset_(std::move(charset)),
      toUtf8_(openOrThrow("UTF-8", charset_)),
      fromUtf8_(nullptr) {
  try {
    fromUtf8_ = openOrThrow(charset_, "UTF-8");
  } catch (...) {
    iconv_close(asIconv(toUtf8_));
    throw;
  }
}

IconvCodePage::~IconvCodePage() {
  iconv_close(asIconv(toUtf8_));
  iconv_close(asIconv(fromUtf8_));
}

std::string IconvCodePage::toUtf8(std::string_view ansi) {
  std::lock_guard lock(mutex_);
  // A byte the code page does not define stands alone: step over one byte.
  return convert(asIconv(toUtf8_), ansi, "\xEF\xBF\xBD", [](std::string_view) { return std::size_t{1}; });
}

std::string IconvCodePage::fromUtf8(std::string_view utf8) {
  std::lock_guard lock(mutex_);
  return convert(asIconv(fromUtf8_), utf8, "?", utf8Step);
}

std::string iconvNameOfCodePage(int codePage) {
  if (codePage == 65001) return "UTF-8";
  return "CP" + std::to_string(codePage);
}

}  // namespace zq
