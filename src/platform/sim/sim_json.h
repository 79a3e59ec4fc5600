#pragma once
// Small helpers the sim seams share for reading their part of the machine document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zq::sim {

std::string lower(std::string s);
bool equalsNoCase(const std::string& a, const std::string& b);

// The member of `obj` whose name equals `name` ignoring ASCII case; null when none.
const nlohmann::json* findNoCase(const nlohmann::json& obj, const std::string& name);
nlohmann::json* findNoCase(nlohmann::json& obj, const std::string& name);

// A section of the document, created as an empty object or array when missing
// or of the wrong kind.
nlohmann::json& section(nlohmann::json& doc, const char* name);
nlohmann::json& arraySection(nlohmann::json& doc, const char* name);

// Typed reads that fall back to `fallback` on a missing or mistyped member.
std::int64_t intOr(const nlohmann::json& obj, const char* name, std::int64_t fallback);
double numberOr(const nlohmann::json& obj, const char* name, double fallback);
bool boolOr(const nlohmann::json& obj, const char* name, bool fallback);
std::string stringOr(const nlohmann::json& obj, const char* name, const std::string& fallback);

std::string toHex(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text);
std::string toBase64(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> fromBase64(const std::string& text);

}  // namespace zq::sim
