/*
 * Helpers for reading and shaping the machine document: member lookup that ignores case, sections
 * created on demand, typed reads with a fallback, and hex and Base64 conversion of byte vectors.
 * The readers return their fallback rather than throwing when the object, the member or its type
 * is not as expected.
 */
#include "platform/sim/sim_json.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace zq::sim {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && lower(a) == lower(b);
}

const nlohmann::json* findNoCase(const nlohmann::json& obj, const std::string& name) {
  if (!obj.is_object()) return nullptr;
  auto exact = obj.find(name);
  // The object's own exact lookup is tried first. Every member is scanned only when it fails, and
  // the first key in iteration order that matches ignoring case wins.
  if (exact != obj.end()) return &*exact;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (equalsNoCase(it.key(), name)) return &*it;
  }
  return nullptr;
}

nlohmann::json* findNoCase(nlohmann::json& obj, const std::string& name) {
  return const_cast<nlohmann::json*>(findNoCase(static_cast<const nlohmann::json&>(obj), name));
}

nlohmann::json& section(nlohmann::json& doc, const char* name) {
  auto& s = doc[name];
  // operator[] inserts a null member when the name is missing. Any non-object value already there,
  // such as a string, is replaced and lost.
  if (!s.is_object()) s = nlohmann::json::object();
  return s;
}

nlohmann::json& arraySection(nlohmann::json& doc, const char* name) {
  auto& s = doc[name];
  if (!s.is_array()) s = nlohmann::json::array();
  return s;
}

std::int64_t intOr(const nlohmann::json& obj, const char* name, std::int64_t fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_number()) return fallback;
  // A float is truncated toward zero, so 2.9 reads as 2 and -2.9 as -2.
  return it->is_number_float() ? static_cast<std::int64_t>(it->get<double>()) : it->get<std::int64_t>();
}

double numberOr(const nlohmann::json& obj, const char* name, double fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

bool boolOr(const nlohmann::json& obj, const char* name, bool fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

std::string stringOr(const nlohmann::json& obj, const char* name, const std::string& fallback) {
  if (!obj.is_object()) return fallback;
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text) {
  std::string digits;
  for (char c : text) {
    // Separators are dropped first, so "0a:ff", "0a ff" and "0a-ff" all give the bytes 0x0a, 0xff.
    if (c == ' ' || c == ',' || c == ':' || c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  // An odd digit count, such as "abc", is refused rather than padded.
  if (digits.size() % 2) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

static const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  // One or two bytes may remain after the loop. For {0x4d, 0x61}, n is 0x4d6100, whose groups 19,
  // 22 and 4 give "TWE" and then "=".
  if (i + 1 == bytes.size()) {
    std::uint32_t n = bytes[i] << 16;
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> fromBase64(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t pad = 0;
  for (char c : text) {
    // "=" is counted wherever it appears, but any character after one fails. Fewer than eight
    // leftover bits are dropped without error.
    if (c == '=') { ++pad; continue; }
    if (pad) return std::nullopt;
    const char* pos = std::strchr(kBase64, c);
    // strchr matches the alphabet's terminator when c is '\0', hence the explicit check.
    if (!pos || c == '\0') return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(pos - kBase64);
    bits += 6;
    // acc keeps shifting left, but each byte is read from the eight bits just above the remaining
    // count, so higher bits never matter.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace zq::sim
