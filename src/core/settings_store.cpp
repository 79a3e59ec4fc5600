/*
 * Implements the typed registry access over the Registry interface. rowsOf filters the setting
 * table by key, and RegistryKey turns Registry result codes into RegistryError. The typed readers
 * and writers all pass a row's name text through read and write. SettingsKey adds the password,
 * which it keeps as a protected binary blob, and MachineKey opens its machine-wide path in three
 * steps.
 */
#include "core/settings_store.h"

namespace zq {

namespace {

// Copies rows in the table's order; the result is empty when no row has this key.
std::vector<SettingRow> rowsOf(SettingKeyOf key) {
  std::vector<SettingRow> rows;
  for (const SettingRow& row : kSettingTable)
    if (row.key == key) rows.push_back(row);
  return rows;
}

}  // namespace

std::vector<SettingRow> settingsValues() { return rowsOf(SettingKeyOf::Settings); }

std::vector<SettingRow> machineValues() { return rowsOf(SettingKeyOf::Machine); }

namespace {

[[noreturn]] void invalidType(const std::string& name) {
  throw RegistryError("Invalid data type for '" + name + "'");
}

}  // namespace

// Only Ok and NotFound are told apart. Any other RegResult throws, so an absent value reads as a
// default but a failing read never does.
bool RegistryKey::read(const std::string& name, RegValue& out) const {
  switch (registry_.readValue(hive_, path_, name, out)) {
    case RegResult::Ok:
      return true;
    case RegResult::NotFound:
      return false;
    default:
      throw RegistryError("Failed to get data for '" + name + "'");
  }
}

void RegistryKey::write(const std::string& name, const RegValue& value) {
  if (registry_.writeValue(hive_, path_, name, value) != RegResult::Ok)
    throw RegistryError("Failed to set data for '" + name + "'");
}

std::string RegistryKey::readString(SettingName setting) const {
  const std::string name = setting.text();
  RegValue v;
  if (!read(name, v)) return {};
  if (v.type != RegType::String) invalidType(name);
  return v.str;
}

bool RegistryKey::readBool(SettingName setting) const {
  const std::string name = setting.text();
  RegValue v;
  if (!read(name, v)) return false;
  if (v.type != RegType::Dword) invalidType(name);
  // Any non-zero number reads true, so a stored 2 is true even though writeBool only ever writes 0
  // or 1.
  return v.dword != 0;
}

bool RegistryKey::valueExists(SettingName setting) const {
  RegValue v;
  return read(setting.text(), v);
}

void RegistryKey::writeString(SettingName setting, const std::string& value) {
  write(setting.text(), RegValue::string(value));
}

void RegistryKey::writeBool(SettingName setting, bool value) {
  write(setting.text(), RegValue::number(value ? 1 : 0));
}

SettingsKey::SettingsKey(Registry& registry, DataProtection& protection)
    : RegistryKey(registry, Hive::CurrentUser, kPath), protection_(protection) {
  if (registry_.createKey(hive_, path_) != RegResult::Ok) throw RegistryError("Failed to create key " + path_);
}

std::string SettingsKey::readPassword() const {
  RegValue v;
  if (!read(SettingName("password").text(), v)) return {};
  switch (v.type) {
    case RegType::String:
      return v.str;  // stored in the clear by an older version; re-protected at the next save
    case RegType::Binary: {
      auto clear = protection_.unprotect(v.bin);
      return clear ? *clear : std::string();
    }
    default:
      // invalidType is [[noreturn]], so control never falls off the end of this non-void function.
      invalidType("password");
  }
}

void SettingsKey::writePassword(const std::string& password) {
  auto blob = protection_.protect(password);
  // This check comes before write, so a failed protection leaves the stored value as it was.
  if (!blob) throw RegistryError("Failed to protect the password");
  write(SettingName("password").text(), RegValue::binary(std::move(*blob)));
}

MachineKey::MachineKey(Registry& registry) : RegistryKey(registry, Hive::LocalMachine, kPath) {
  if (registry_.openKey(hive_, "\\SOFTWARE\\", false) != RegResult::Ok)
    throw RegistryError("Failed to open key \\SOFTWARE\\");
  // Only NotFound leads to creation, and createKey's own result is ignored. Whether the key is
  // usable is settled by the following openKey, which throws on any failure.
  if (registry_.openKey(hive_, path_, false) == RegResult::NotFound) registry_.createKey(hive_, path_);
  if (registry_.openKey(hive_, path_, true) != RegResult::Ok) throw RegistryError("Failed to open key " + path_);
}

}  // namespace zq
