#pragma once
// The option flags, process-wide texts set by saveOptions: "2" = on, "1" = off,
// empty before the options were first loaded.
#include <string>

namespace zq {

struct OptionFlags {
  std::string autoChangeFlag;
  std::string autoChangeTime;
  std::string hotkeyFlag;
  std::string hotkeyName;
  std::string cleanIeFlag;
  std::string redialFlag;
  std::string redialTimeText;
  std::string stopLocalFlag;
  // Set by the advanced settings: minimise to the tray after connecting.
  std::string taskMinFlag;
  bool on(const std::string& flag) const { return flag == "2"; }
};

}  // namespace zq
