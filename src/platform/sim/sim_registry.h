#pragma once
// Registry of the simulated machine: section "registry" maps full key paths
// ("HKCU\Software\...", "HKLM\SYSTEM\...") to {"values": {...}, "denied": bool,
// "read_only": bool, "admin_only": bool}. Paths and value names are
// case-insensitive. With a "current_user" name in the document, HKCU is that
// user's hive ("HKU\<name>\..."), so a test can start the client as another
// Windows user of the same machine; without it, "HKCU\...".
#include "platform/registry.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimRegistry : public Registry {
 public:
  explicit SimRegistry(SimMachine& machine) : machine_(machine) {}

  RegResult openKey(Hive hive, const std::string& path, bool writable) override;
  RegResult createKey(Hive hive, const std::string& path) override;
  // Marks the key "admin_only" (the access list it was given).
  RegResult createAdminOnlyKey(Hive hive, const std::string& path) override;
  RegResult readValue(Hive hive, const std::string& path, const std::string& name, RegValue& out) override;
  RegResult writeValue(Hive hive, const std::string& path, const std::string& name, const RegValue& value) override;
  RegResult deleteValue(Hive hive, const std::string& path, const std::string& name) override;
  RegResult listSubKeys(Hive hive, const std::string& path, std::vector<std::string>& out) override;

  // The full key name the document uses: "HKLM\SYSTEM\CurrentControlSet",
  // "HKCU\Software\X" or, for the user named "current_user", "HKU\name\Software\X".
  static std::string fullKeyName(const nlohmann::json& doc, Hive hive, const std::string& path);
  // Reads a value straight from a machine document (used by other sim seams).
  static RegResult readFrom(const nlohmann::json& doc, Hive hive, const std::string& path,
                            const std::string& name, RegValue& out);

 private:
  SimMachine& machine_;
};

}  // namespace zq
