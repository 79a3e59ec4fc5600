#pragma once
// Small text functions shared by every service request and reply.
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// Cuts `text` at every `separator`: inner empty pieces are dropped, the piece
// after the last separator is always kept (even when empty); the first `slots`
// pieces fill the result, the rest are dropped. Always returns `slots` texts.
std::vector<std::string> splitFields(std::string_view text, std::string_view separator, int slots = 5);

// MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal characters.
std::string md5Hex(std::string_view text);

// Endpoint variant of the session's language number (kLanguages): "_en" for
// English, "_tw" for Traditional, "" for Simplified and unknown numbers.
std::string languageSuffix(int languageIndex);

// "http://" + host + path.
std::string serviceUrl(std::string_view host, std::string_view path);

// Percent-encodes everything but A-Z, a-z, 0-9 and "-._~" (UTF-8 bytes), for a
// value placed into a query string.
std::string urlEncode(std::string_view text);

// Inverse of urlEncode; "+" reads as a space. Malformed escapes stay as typed.
std::string urlDecode(std::string_view text);

}  // namespace zq
