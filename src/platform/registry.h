#pragma once
// Registry seam, always the 32-bit view (KEY_WOW64_32KEY). Paths use "\" and
// are case-insensitive; leading and trailing "\" are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

enum class Hive { CurrentUser, LocalMachine };
enum class RegType { String, Dword, Binary };

struct RegValue {
  RegType type = RegType::String;
  std::string str;                 // RegType::String (UTF-8)
  std::uint32_t dword = 0;         // RegType::Dword
  std::vector<std::uint8_t> bin;   // RegType::Binary

  static RegValue string(std::string s) { RegValue v; v.type = RegType::String; v.str = std::move(s); return v; }
  static RegValue number(std::uint32_t d) { RegValue v; v.type = RegType::Dword; v.dword = d; return v; }
  static RegValue binary(std::vector<std::uint8_t> b) { RegValue v; v.type = RegType::Binary; v.bin = std::move(b); return v; }
};

enum class RegResult { Ok, NotFound, AccessDenied, Failed };

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens an existing key: Ok, NotFound or AccessDenied.
  virtual RegResult openKey(Hive hive, const std::string& path, bool writable) = 0;
  // Creates the key and its missing parents (Ok when it already exists).
  virtual RegResult createKey(Hive hive, const std::string& path) = 0;
  // Creates the key like createKey, then gives it its own access list: only
  // Administrators and SYSTEM may change it or its sub-keys, everyone else may
  // read them. An existing key's list is replaced, so a key that an earlier
  // version or another program made with looser rights is closed too. For what
  // the elevated client must trust at its next start.
  virtual RegResult createAdminOnlyKey(Hive hive, const std::string& path) = 0;
  // Reads a value: NotFound when the key or the value is missing.
  virtual RegResult readValue(Hive hive, const std::string& path, const std::string& name, RegValue& out) = 0;
  // Writes a value; the key must exist.
  virtual RegResult writeValue(Hive hive, const std::string& path, const std::string& name, const RegValue& value) = 0;
  virtual RegResult deleteValue(Hive hive, const std::string& path, const std::string& name) = 0;
  virtual RegResult listSubKeys(Hive hive, const std::string& path, std::vector<std::string>& out) = 0;
};

}  // namespace zq
