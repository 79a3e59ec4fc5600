/*
 * Builds the option table once, as a function-local static, and returns the same vector on every
 * call. Auto change and redial carry a numeric minimum. The hotkey text only has to be non-empty,
 * and its row is the only one that registers a hotkey. Browser cleanup and the local network lock
 * have a box but no text.
 */
#include "core/main_options.h"

namespace zq {

const std::vector<MainOption>& mainOptions() {
  // Auto change requires at least 30 seconds and redial at least 15. Both ticks only tick the box
  // when loaded, because their rows set storedTickOnlyTicks.
  static const std::vector<MainOption> options = {
      {"auto change", "aclcheck", &MainControls::autoChangeCheck, &OptionFlags::autoChangeFlag,
       MainOptionText{"acltime", [](const MainControls& c) { return c.autoChangeSecondsEdit.text(); },
                      [](MainControls& c, const std::string& v) { c.autoChangeSecondsEdit.setText(v); },
                      &OptionFlags::autoChangeTime, "options.autoChangeIntervalEmpty",
                      TextKey("options.autoChangeIntervalShort"), 30},
       true},
      {"hotkey", "shortcutkeycheck", &MainControls::hotkeyCheck, &OptionFlags::hotkeyFlag,
       MainOptionText{"shortcutname", [](const MainControls& c) { return c.hotkeyBox.text(); },
                      [](MainControls& c, const std::string& v) { c.hotkeyBox.setText(v); }, &OptionFlags::hotkeyName,
                      "options.hotkeyEmpty", std::nullopt, 0},
       true, true},
      {"browser cleanup", "acldelcheck", &MainControls::cleanBrowserCheck, &OptionFlags::cleanIeFlag, std::nullopt},
      {"redial", "redialcheck", &MainControls::redialCheck, &OptionFlags::redialFlag,
       MainOptionText{"redialtime", [](const MainControls& c) { return c.redialSecondsEdit.text(); },
                      [](MainControls& c, const std::string& v) { c.redialSecondsEdit.setText(v); },
                      &OptionFlags::redialTimeText, "options.redialIntervalEmpty",
                      TextKey("options.redialIntervalShort"), 15},
       true},
      {"local network lock", "stoplocalcheck", &MainControls::localLockCheck, &OptionFlags::stopLocalFlag,
       std::nullopt},
  };
  // The static is initialised on the first call, and initialisation is guaranteed to happen once
  // even with concurrent callers.
  return options;
}

}  // namespace zq
