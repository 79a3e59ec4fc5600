#pragma once
// The program's two registry keys: `settingskey` (per user: login and option
// settings) and `machinekey` (machine wide: the last area and line). Each owner
// opens a key, reads or writes and lets it go in one short step; nothing is
// cached. Failures throw RegistryError; callers ignore them as they see fit.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/setting_table.h"
#include "platform/data_protection.h"
#include "platform/registry.h"

namespace zq {

class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The rows of the setting table (core/setting_table.h) of each key.
std::vector<SettingRow> settingsValues();  // of settingskey
std::vector<SettingRow> machineValues();   // of machinekey

// A registry key read and written strictly by type: a value of another type than asked for throws
// "Invalid data type for '<name>'".
class RegistryKey {
 public:
  RegistryKey(Registry& registry, Hive hive, std::string path) : registry_(registry), hive_(hive), path_(std::move(path)) {}

  // Text of a string value; "" when absent.
  std::string readString(SettingName name) const;
  // False when absent, else the stored number is not 0.
  bool readBool(SettingName name) const;
  bool valueExists(SettingName name) const;
  void writeString(SettingName name, const std::string& value);
  void writeBool(SettingName name, bool value);  // REG_DWORD 0 / 1

  Hive hive() const { return hive_; }
  const std::string& path() const { return path_; }

 protected:
  // True when the value exists; throws on a failing read.
  bool read(const std::string& name, RegValue& out) const;
  void write(const std::string& name, const RegValue& value);

  Registry& registry_;
  Hive hive_;
  std::string path_;
};

// settingskey: HKEY_CURRENT_USER "Software\zelqondtsoftclient", opened with creation.
class SettingsKey : public RegistryKey {
 public:
  static constexpr const char* kPath = "Software\\zelqondtsoftclient";
  // Opens the key, creating it when missing; throws when that fails.
  SettingsKey(Registry& registry, DataProtection& protection);

  // The remembered password: REG_BINARY protected for this user. A plain string
  // value (older stores) reads as the password itself; a blob that cannot be
  // unprotected reads empty.
  std::string readPassword() const;
  // Always stores the protected form; throws (and writes nothing) when the
  // password cannot be protected, so it never lands in the clear.
  void writePassword(const std::string& password);

 private:
  DataProtection& protection_;
};

// machinekey: HKEY_LOCAL_MACHINE "\SOFTWARE\zelqondtsoftclient" (32-bit view).
// Opening: "\SOFTWARE\" first, the sub-key created when missing, then the full
// path opened without creation.
class MachineKey : public RegistryKey {
 public:
  static constexpr const char* kPath = "\\SOFTWARE\\zelqondtsoftclient";
  explicit MachineKey(Registry& registry);
};

}  // namespace zq
