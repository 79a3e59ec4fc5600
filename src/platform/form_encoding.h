#pragma once
// URL-encoding of form bodies, byte for byte: the bytes given (already in the
// code page the service expects) are percent-encoded, nothing is converted.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

// Everything but the unreserved characters of RFC 3986 (A-Z a-z 0-9 - . _ ~)
// becomes %XX with upper-case hexadecimal digits.
std::string urlEncodeBytes(std::string_view bytes);

// name=value pairs joined with "&", in the given order, both sides encoded.
std::string encodeFormBody(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace zq
