#pragma once
// The option flags, process-wide texts set by saveOptions: "2" = on, "1" = off,
// empty before the options were first loaded.
#include <string>

namespace zq {

struct OptionFlags {
  std::string autochangeflag;
  std::string autochangetime;
  std::string hotkeyflag;
  std::string hotkeyname;
  std::string cleanieflag;
  std::string redialflag;
  std::string redialtimetext;
  std::string stoplocalflag;
  // Set by the advanced settings: minimise to the tray after connecting.
  std::string taskminflag;
  bool on(const std::string& flag) const { return flag == "2"; }
};

}  // namespace zq
