#pragma once
// The user options: the checking rules applied before the options are stored
// (and by the close query and the connect sequence), and saveOptions, which
// checks, stores and copies the option controls into the option flags.
#include <functional>
#include <optional>
#include <string>

#include "controls/main_controls.h"
#include "core/option_flags.h"

namespace zq {

class Texts;
class Dialogs;

// The first failing rule's message in the current language, or nullopt when
// every rule passes. A non-number interval throws ConvertError (strToInt).
std::optional<std::string> checkOptions(const MainControls& controls, const Texts& texts);

// Copies the option controls into the flags (the flag part of storing).
// Intervals and the hotkey name are copied only while their box is ticked.
void copyOptionFlags(const MainControls& controls, OptionFlags& flags);

// saveOptions: checks; on a failed rule shows its warning and returns false.
// Then stores the controls (through `store`, which may be empty: nothing is
// persisted then), copies the flags and lets `applyHotkey` register or release
// the hotkey. Each group runs in its own failure guard.
struct OptionsStore {
  // Persists the option controls; a throw skips storing only.
  std::function<void(const MainControls&)> store;
  // Registers (flag "2") or releases the hotkey named in the flags.
  std::function<void(const OptionFlags&)> applyHotkey;
};

bool saveOptions(const MainControls& controls, const Texts& texts, Dialogs& dialogs, OptionFlags& flags,
                 const OptionsStore& store = {});

}  // namespace zq
