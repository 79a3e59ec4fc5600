#pragma once
// Reads a whole file as bytes; nullopt when it cannot be opened.
// Paths are UTF-8 text, like every other text of the program.
#include <filesystem>
#include <optional>
#include <string>

namespace zq {

std::optional<std::string> readTextFile(const std::string& path);

// A UTF-8 path for the standard library's file functions, and back. A plain
// narrow path would be read in the system code page on Windows, where a
// folder named outside it (Korean letters on a Chinese Windows) is not found.
std::filesystem::path pathFromUtf8(const std::string& utf8);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace zq
