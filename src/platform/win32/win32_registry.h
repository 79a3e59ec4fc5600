#pragma once
// The registry through advapi32, always in the 32-bit view (KEY_WOW64_32KEY),
// so a 64-bit build reads and writes the same WOW6432Node keys as the 32-bit
// program did. Each call opens its key, does one thing and closes it again.
#include "platform/registry.h"

namespace zq::win32 {

class Win32Registry final : public Registry {
 public:
  RegResult openKey(Hive hive, const std::string& path, bool writable) override;
  RegResult createKey(Hive hive, const std::string& path) override;
  // The list of admin_only_access.h, set on the key whether new or not.
  RegResult createAdminOnlyKey(Hive hive, const std::string& path) override;
  RegResult readValue(Hive hive, const std::string& path, const std::string& name, RegValue& out) override;
  RegResult writeValue(Hive hive, const std::string& path, const std::string& name, const RegValue& value) override;
  RegResult deleteValue(Hive hive, const std::string& path, const std::string& name) override;
  RegResult listSubKeys(Hive hive, const std::string& path, std::vector<std::string>& out) override;
};

}  // namespace zq::win32
