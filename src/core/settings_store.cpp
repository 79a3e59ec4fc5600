#include "core/settings_store.h"

namespace zq {

const std::vector<StoredValue>& settingsValues() {
  static const std::vector<StoredValue> values = {
      {"savepassword", StoredKind::Truth, "0"},
      {"savelang", StoredKind::Text, ""},
      {"username", StoredKind::Text, ""},
      {"password", StoredKind::ProtectedText, ""},
      {"selectdnsindex", StoredKind::Text, ""},
      {"selectdnsvalue", StoredKind::Text, ""},
      {"taskmincheck", StoredKind::Truth, "0"},
      {"acltime", StoredKind::Text, ""},
      {"aclcheck", StoredKind::Truth, "0"},
      {"shortcutname", StoredKind::Text, ""},
      {"shortcutkeycheck", StoredKind::Truth, "0"},
      {"acldelcheck", StoredKind::Truth, "0"},
      {"redialtime", StoredKind::Text, ""},
      {"redialcheck", StoredKind::Truth, "0"},
      {"stoplocalcheck", StoredKind::Truth, "0"},
  };
  return values;
}

const std::vector<StoredValue>& machineValues() {
  static const std::vector<StoredValue> values = {
      {"AREACombobox2", StoredKind::Text, ""},
      {"IPCombobox2", StoredKind::Text, ""},
  };
  return values;
}

namespace {

[[noreturn]] void invalidType(const std::string& name) {
  throw RegistryError("Invalid data type for '" + name + "'");
}

}  // namespace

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

std::string RegistryKey::readString(const std::string& name) const {
  RegValue v;
  if (!read(name, v)) return {};
  if (v.type != RegType::String) invalidType(name);
  return v.str;
}

bool RegistryKey::readBool(const std::string& name) const {
  RegValue v;
  if (!read(name, v)) return false;
  if (v.type != RegType::Dword) invalidType(name);
  return v.dword != 0;
}

bool RegistryKey::valueExists(const std::string& name) const {
  RegValue v;
  return read(name, v);
}

void RegistryKey::writeString(const std::string& name, const std::string& value) {
  write(name, RegValue::string(value));
}

void RegistryKey::writeBool(const std::string& name, bool value) { write(name, RegValue::number(value ? 1 : 0)); }

SettingsKey::SettingsKey(Registry& registry, DataProtection& protection)
    : RegistryKey(registry, Hive::CurrentUser, kPath), protection_(protection) {
  if (registry_.createKey(hive_, path_) != RegResult::Ok) throw RegistryError("Failed to create key " + path_);
}

std::string SettingsKey::readPassword() const {
  RegValue v;
  if (!read("password", v)) return {};
  switch (v.type) {
    case RegType::String:
      return v.str;  // stored in the clear by an older version; re-protected at the next save
    case RegType::Binary: {
      auto clear = protection_.unprotect(v.bin);
      return clear ? *clear : std::string();
    }
    default:
      invalidType("password");
  }
}

void SettingsKey::writePassword(const std::string& password) {
  auto blob = protection_.protect(password);
  if (!blob) throw RegistryError("Failed to protect the password");
  write("password", RegValue::binary(std::move(*blob)));
}

MachineKey::MachineKey(Registry& registry) : RegistryKey(registry, Hive::LocalMachine, kPath) {
  if (registry_.openKey(hive_, "\\SOFTWARE\\", false) != RegResult::Ok)
    throw RegistryError("Failed to open key \\SOFTWARE\\");
  if (registry_.openKey(hive_, path_, false) == RegResult::NotFound) registry_.createKey(hive_, path_);
  if (registry_.openKey(hive_, path_, true) != RegResult::Ok) throw RegistryError("Failed to open key " + path_);
}

}  // namespace zq
