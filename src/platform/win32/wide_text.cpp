/*
 * Converts between UTF-8 and UTF-16 in two passes: a call with no buffer measures the result, and
 * a second call fills a string of that size. copyToField puts wide text into fixed-size structure
 * fields.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>
#include <cwchar>

namespace zq::win32 {

std::wstring widen(std::string_view utf8) {
  // Lengths past INT_MAX are refused because the API takes int counts. Empty input and a failed
  // conversion both give an empty string.
  if (utf8.empty() || utf8.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int len = static_cast<int>(utf8.size());
  const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, nullptr, 0);
  if (chars <= 0) return {};
  std::wstring out(static_cast<std::size_t>(chars), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), len, out.data(), chars);
  return out;
}

std::string narrow(std::wstring_view utf16) {
  if (utf16.empty() || utf16.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int len = static_cast<int>(utf16.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), len, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), len, out.data(), bytes, nullptr, nullptr);
  return out;
}

bool copyToField(wchar_t* field, std::size_t fieldChars, const std::wstring& text) {
  if (fieldChars == 0) return false;
  // One slot goes to the terminator, so a 10-character field holds at most 9. wmemcpy copies
  // size+1 to bring the c_str NUL along.
  if (text.size() >= fieldChars) {
    field[0] = L'\0';
    return false;
  }
  std::wmemcpy(field, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace zq::win32
