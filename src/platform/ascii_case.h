#pragma once
// Names Windows compares without case (dial-up entries, adapters' key names).
#include <algorithm>
#include <cctype>
#include <string>

namespace zq {

inline bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace zq
