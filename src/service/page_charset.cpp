/*
 * Finds the charset a page declares: first in the Content-Type header, then in the <meta> tags
 * within the first 1024 bytes of the body. Both sources are lower-cased before charsetParameter
 * scans them, so the name it returns is always lower-case.
 */
#include "service/page_charset.h"

#include <algorithm>
#include <cctype>

namespace zq {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// The value after "charset=" in `text` (quotes and spaces stripped); "" when absent.
std::string charsetParameter(const std::string& text) {
  // Each "charset" occurrence is tried in turn, so one not followed by "=" (after optional spaces)
  // is passed over.
  std::size_t at = text.find("charset");
  while (at != std::string::npos) {
    std::size_t p = at + 7;
    while (p < text.size() && text[p] == ' ') ++p;
    if (p < text.size() && text[p] == '=') {
      ++p;
      while (p < text.size() && (text[p] == ' ' || text[p] == '"' || text[p] == '\'')) ++p;
      std::size_t end = p;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                   text[end] == '_' || text[end] == ':' || text[end] == '.'))
        ++end;
      if (end > p) return text.substr(p, end - p);
    }
    at = text.find("charset", at + 7);
  }
  return "";
}

}  // namespace

std::string declaredCharset(std::string_view contentType, std::string_view body) {
  if (std::string fromHeader = charsetParameter(lower(contentType)); !fromHeader.empty()) return fromHeader;
  // Browsers look for the declaration in the first 1024 bytes.
  const std::string head = lower(body.substr(0, 1024));
  std::size_t meta = head.find("<meta");
  while (meta != std::string::npos) {
    const std::size_t end = head.find('>', meta);
    // Each tag is searched alone, from "<meta" up to just before its ">". An unclosed tag runs to
    // the end of the 1024-byte head.
    const std::string tag = head.substr(meta, end == std::string::npos ? std::string::npos : end - meta);
    if (std::string charset = charsetParameter(tag); !charset.empty()) return charset;
    meta = head.find("<meta", meta + 5);
  }
  return "";
}

bool isUtf8Charset(std::string_view charset) {
  const std::string c = lower(charset);
  // Only "utf-8" and "utf8" match, in any letter case.
  return c == "utf-8" || c == "utf8";
}

}  // namespace zq
