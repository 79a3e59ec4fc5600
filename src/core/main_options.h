#pragma once
// The option rows of the main window's group box, one row per option: the
// box and, for an option that has one, the text beside it (seconds, the
// hotkey), the settings they are stored under, the flag they set, and the
// rule the text must pass. Loading, storing, copying the flags and checking
// all go through this table, so an option is one row here (with its settings'
// rows and its texts) and nowhere else in the logic.
#include <optional>
#include <string>
#include <vector>

#include "controls/main_controls.h"
#include "core/option_flags.h"
#include "core/setting_table.h"
#include "core/text_key.h"

namespace zq {

struct MainOptionText {
  SettingName setting;
  std::string (*get)(const MainControls&);
  void (*set)(MainControls&, const std::string&);
  std::string OptionFlags::*flagText;  // copied while the box is ticked
  TextKey emptyRule;                   // the warning when the text is empty
  std::optional<TextKey> shortRule;    // with `minimum`: the warning for a number below it
  int minimum = 0;
};

struct MainOption {
  const char* group;  // the storing step's name
  SettingName checkSetting;
  CheckBox MainControls::*check;
  OptionFlag OptionFlags::*flag;
  std::optional<MainOptionText> text;
  // A stored tick only ticks the box (an option with a text), or the box
  // takes the stored value either way.
  bool storedTickOnlyTicks = false;
  bool registersHotkey = false;  // the hotkey is registered or released once loaded
};

const std::vector<MainOption>& mainOptions();

}  // namespace zq
