#pragma once
// UTF-8 <-> UTF-16 at the Windows API boundary. The logic speaks UTF-8; every
// call into the system uses the wide (W) functions.
#include <string>
#include <string_view>

namespace zq::win32 {

// Invalid UTF-8 sequences become U+FFFD rather than failing the whole text.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Copies `text` into a fixed WCHAR field of a system structure, NUL-terminated.
// False (and the field left empty) when it does not fit: a silently cut server
// address or entry name would dial or delete something else.
bool copyToField(wchar_t* field, std::size_t fieldChars, const std::wstring& text);

template <std::size_t N>
bool copyToField(wchar_t (&field)[N], const std::wstring& text) {
  return copyToField(field, N, text);
}

// Reads a NUL-terminated WCHAR field that may lack its terminator.
template <std::size_t N>
std::string fieldText(const wchar_t (&field)[N]) {
  std::size_t len = 0;
  while (len < N && field[len] != 0) ++len;
  return narrow(std::wstring_view(field, len));
}

}  // namespace zq::win32
