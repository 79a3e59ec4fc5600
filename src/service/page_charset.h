#pragma once
// The character set a web page declares: the charset parameter of its
// Content-Type header, else a <meta charset> or <meta http-equiv> near the top
// of the page. Pages that declare none are in the system's code page.
#include <string>
#include <string_view>

namespace zq {

// The declared charset, lower-case ("utf-8", "gbk"); "" when none is declared.
std::string declaredCharset(std::string_view contentType, std::string_view body);

// True for the names of UTF-8.
bool isUtf8Charset(std::string_view charset);

}  // namespace zq
