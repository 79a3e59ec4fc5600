#pragma once
// Reads a whole file as bytes; nullopt when it cannot be opened.
#include <optional>
#include <string>

namespace zq {

std::optional<std::string> readTextFile(const std::string& path);

}  // namespace zq
