#pragma once
// Every value the program keeps in the registry, one row each: its name (as
// stored files spell it, byte for byte), the key it lives in, its type, its
// default when absent, and what it feeds. A SettingName names a row, checked
// when the program is compiled: a name no row has does not compile.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

enum class SettingKeyOf { Settings /* settingskey, per user */, Machine /* machinekey */ };
enum class StoredKind { Text, Truth, ProtectedText };

struct SettingRow {
  std::string_view name;
  SettingKeyOf key;
  StoredKind kind;
  std::string_view defaultText;  // "" / "0" for truth values
  std::string_view feeds;        // what the value is read into
};

// clang-format off
inline constexpr SettingRow kSettingTable[] = {
    {"savepassword",     SettingKeyOf::Settings, StoredKind::Truth,         "0", "the login window's remember-password box"},
    {"savelang",         SettingKeyOf::Settings, StoredKind::Text,          "",  "the interface language of the last login"},
    {"username",         SettingKeyOf::Settings, StoredKind::Text,          "",  "the login window's user name"},
    {"password",         SettingKeyOf::Settings, StoredKind::ProtectedText, "",  "the remembered password"},
    {"selectdnsindex",   SettingKeyOf::Settings, StoredKind::Text,          "",  "the advanced settings' DNS choice (its preset number)"},
    {"selectdnsvalue",   SettingKeyOf::Settings, StoredKind::Text,          "",  "the DNS servers of that choice"},
    {"taskmincheck",     SettingKeyOf::Settings, StoredKind::Truth,         "0", "the advanced settings' minimise-to-tray box"},
    {"acltime",          SettingKeyOf::Settings, StoredKind::Text,          "",  "the main window's automatic line change: its seconds"},
    {"aclcheck",         SettingKeyOf::Settings, StoredKind::Truth,         "0", "the main window's automatic line change box"},
    {"shortcutname",     SettingKeyOf::Settings, StoredKind::Text,          "",  "the main window's line-change hotkey: its key"},
    {"shortcutkeycheck", SettingKeyOf::Settings, StoredKind::Truth,         "0", "the main window's line-change hotkey box"},
    {"acldelcheck",      SettingKeyOf::Settings, StoredKind::Truth,         "0", "the main window's browser cleanup box"},
    {"redialtime",       SettingKeyOf::Settings, StoredKind::Text,          "",  "the main window's redial: its seconds"},
    {"redialcheck",      SettingKeyOf::Settings, StoredKind::Truth,         "0", "the main window's redial box"},
    {"stoplocalcheck",   SettingKeyOf::Settings, StoredKind::Truth,         "0", "the main window's local network lock box"},
    {"AREACombobox2",    SettingKeyOf::Machine,  StoredKind::Text,          "",  "the area chosen last"},
    {"IPCombobox2",      SettingKeyOf::Machine,  StoredKind::Text,          "",  "the line chosen last"},
};
// clang-format on

consteval std::size_t settingRowOf(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSettingTable); ++i)
    if (kSettingTable[i].name == name) return i;
  throw "no row of the setting table has this name";
}

class SettingName {
 public:
  template <std::size_t N>
  consteval SettingName(const char (&name)[N]) : row_(settingRowOf(std::string_view(name, N - 1))) {}  // NOLINT: implicit by design

  // A name known only when the program runs (a test going through the
  // table): none when no row has it.
  static constexpr std::optional<SettingName> lookUp(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kSettingTable); ++i)
      if (kSettingTable[i].name == name) return SettingName(i);
    return std::nullopt;
  }

  constexpr const SettingRow& row() const { return kSettingTable[row_]; }
  std::string text() const { return std::string(row().name); }
  constexpr bool operator==(const SettingName&) const = default;

 private:
  constexpr explicit SettingName(std::size_t row) : row_(row) {}
  std::size_t row_;
};

}  // namespace zq
