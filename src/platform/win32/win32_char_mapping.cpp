#include "platform/win32/win32_char_mapping.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

constexpr const wchar_t* kSimplifiedChineseLocale = L"zh-CN";

}  // namespace

std::optional<std::string> Win32CharMapping::toTraditional(const std::string& simplified) {
  if (simplified.empty()) return std::string();
  const std::wstring in = widen(simplified);
  if (in.empty() || in.size() > 0x7fffffff) return std::nullopt;
  // The mapping is character for character, so the output has the input's length.
  // The locale is a Chinese one whatever the user's: on an English Windows the
  // user's default locale does not convert Chinese characters.
  std::wstring out(in.size(), L'\0');
  const int got = LCMapStringEx(kSimplifiedChineseLocale, LCMAP_TRADITIONAL_CHINESE, in.data(),
                                static_cast<int>(in.size()), out.data(), static_cast<int>(out.size()), nullptr,
                                nullptr, 0);
  if (got <= 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(got));
  return narrow(out);
}

}  // namespace zq::win32
