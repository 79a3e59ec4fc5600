#pragma once
// The user options of the main window's group box in the settings store: loaded
// once at first show into the controls and the option flags, stored by
// saveOptions. Each loading step and each storing group runs on its own, so a
// bad or unreadable value costs only that option.
#include <functional>

#include "controls/main_controls.h"
#include "core/option_flags.h"
#include "platform/data_protection.h"
#include "platform/registry.h"

namespace zq {

// Registers (hotkeyFlag on) or releases the line-change hotkey.
using HotkeyApply = std::function<void(const OptionFlags&)>;

// Loads the stored options into the controls and sets the flags from them;
// registers or releases the hotkey as the stored choice says.
void loadUserOptions(Registry& registry, DataProtection& protection, MainControls& controls, OptionFlags& flags,
                     const HotkeyApply& applyHotkey);

// Writes the option controls, in five groups (interval and auto change, hotkey,
// cleanup, redial, local network lock).
void storeUserOptions(Registry& registry, DataProtection& protection, const MainControls& controls);

}  // namespace zq
