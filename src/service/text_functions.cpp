/*
 * Shared text helpers for the service protocol: splitting fields on a separator, MD5 as hex,
 * joining a host and a path into a URL, and percent encoding and decoding.
 */
#include "service/text_functions.h"

#include <algorithm>

#include "core/languages.h"
#include "platform/hex_digit.h"
#include "platform/md5.h"

namespace zq {

std::vector<std::string> splitFields(std::string_view text, std::string_view separator, int slots) {
  // The result always has exactly `slots` entries, with a negative count treated as 0. Entries
  // with no matching piece stay empty, and pieces beyond `slots` are dropped.
  std::vector<std::string> out(static_cast<std::size_t>(std::max(slots, 0)));
  std::vector<std::string_view> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
  } else {
    std::size_t pos;
    while ((pos = text.find(separator)) != std::string_view::npos) {
      // An empty piece before a separator is skipped, so "a||b" split on "|" gives "a", "b". The
      // piece after the last separator is always kept, even when it is empty. An empty separator
      // gives the whole text as a single piece.
      if (pos > 0) pieces.push_back(text.substr(0, pos));
      text.remove_prefix(pos + separator.size());
    }
    pieces.push_back(text);
  }
  for (std::size_t i = 0; i < out.size() && i < pieces.size(); ++i) out[i] = std::string(pieces[i]);
  return out;
}

std::string md5Hex(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  auto digest = md5Digest(text);
  std::string out;
  out.reserve(32);
  for (auto b : digest) {
    // Each digest byte becomes two lower-case hex digits, high nibble first, so MD5's 16 bytes
    // give 32 characters.
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 15]);
  }
  return out;
}

std::string languageSuffix(int languageIndex) {
  return std::string(serviceSuffixOf(languageOfSessionIndex(languageIndex)));
}

// No "/" is inserted, so `path` must start with one, and the scheme is always http.
std::string serviceUrl(std::string_view host, std::string_view path) {
  std::string url = "http://";
  url += host;
  url += path;
  return url;
}

std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Letters, digits and "-._~" are kept as they are. Every other byte becomes "%" plus two
  // upper-case hex digits, so "a b" gives "a%20b" and the byte 0xE4 gives "%E4".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // "+" becomes a space, as in form encoding. A "%" not followed by two hex digits is copied
    // unchanged.
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace zq
