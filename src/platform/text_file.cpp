/*
 * Reads whole files and converts paths to and from UTF-8 by copying the bytes into and out of a
 * u8string.
 */
#include "platform/text_file.h"

#include <fstream>
#include <sstream>

namespace zq {

std::optional<std::string> readTextFile(const std::string& path) {
  // Binary mode keeps line endings as stored.
  std::ifstream in(pathFromUtf8(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::filesystem::path pathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace zq
