#pragma once
// The option flags, process-wide, set from the option check boxes whenever the
// options are loaded or saved (saveOptions); Unset before the options were
// first loaded. The settings store keeps the boxes themselves.
#include <string>
#include <string_view>

namespace zq {

enum class OptionFlag { Unset, On, Off };

inline OptionFlag flagOf(bool checked) { return checked ? OptionFlag::On : OptionFlag::Off; }
// The flag as the program's option texts once spelled it: "2" on, "1" off, "" unset.
inline std::string_view textOf(OptionFlag flag) {
  return flag == OptionFlag::On ? "2" : flag == OptionFlag::Off ? "1" : "";
}

struct OptionFlags {
  OptionFlag autoChangeFlag = OptionFlag::Unset;
  std::string autoChangeTime;
  OptionFlag hotkeyFlag = OptionFlag::Unset;
  std::string hotkeyName;
  OptionFlag cleanIeFlag = OptionFlag::Unset;
  OptionFlag redialFlag = OptionFlag::Unset;
  std::string redialTimeText;
  OptionFlag stopLocalFlag = OptionFlag::Unset;
  // Set by the advanced settings: minimise to the tray after connecting.
  OptionFlag taskMinFlag = OptionFlag::Unset;
  bool on(OptionFlag flag) const { return flag == OptionFlag::On; }
};

}  // namespace zq
