/*
 * Converts between the ANSI code page and UTF-8 by way of UTF-16. widen and narrow handle the
 * UTF-8 side, and two-pass measure-then-fill calls handle the ANSI side.
 */
#include "platform/win32/win32_code_page.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zq::win32 {

// Without MB_ERR_INVALID_CHARS the system replaces what it cannot convert (the
// code page's default character) instead of failing the whole text.
std::string Win32CodePage::toUtf8(std::string_view ansi) {
  // Empty input, input past INT_MAX and a failed conversion all give an empty string, so callers
  // cannot tell them apart.
  if (ansi.empty() || ansi.size() > 0x7fffffff) return std::string();
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  if (n <= 0) return std::string();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return narrow(wide);
}

std::string Win32CodePage::fromUtf8(std::string_view utf8) {
  const std::wstring wide = widen(utf8);
  if (wide.empty() || wide.size() > 0x7fffffff) return std::string();
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace zq::win32
