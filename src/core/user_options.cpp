/*
 * Moves each main option between the settings store and the controls. Loading reads an option's
 * text and tick, sets the control, then derives the option's flag (and flag text) from the state
 * the control ends up in. Storing writes the text and tick back, group by group. Each option runs
 * in its own guarded step, so one failing read or write leaves the others done.
 */
#include "core/user_options.h"

#include "core/main_options.h"
#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

void loadUserOptions(Registry& registry, DataProtection& protection, MainControls& c, OptionFlags& f,
                     const HotkeyApply& applyHotkey) {
  // Built anew inside each guarded step rather than once up front, so anything raised while
  // opening it falls inside that step's guard.
  auto key = [&] { return SettingsKey(registry, protection); };
  for (const MainOption& option : mainOptions()) {
    if (option.text) {
      guardStep("load option " + option.text->setting.text(), [&] {
        std::string v = key().readString(option.text->setting);
        // An empty stored text leaves the control's current text in place.
        if (!v.empty()) option.text->set(c, v);
      });
    }
    guardStep("load option " + option.checkSetting.text(), [&] {
      CheckBox& box = c.*option.check;
      const bool stored = key().readBool(option.checkSetting);
      // For a storedTickOnlyTicks option a stored false never unticks the box, so the box keeps
      // its current tick.
      if (!option.storedTickOnlyTicks)
        box.setChecked(stored);
      else if (stored)
        box.setChecked(true);
      // The flag follows the box as it ends up, not the stored value, so a tick kept above still
      // counts.
      f.*option.flag = flagOf(box.checked());
      if (option.text && box.checked()) f.*(option.text->flagText) = option.text->get(c);
      if (option.registersHotkey && applyHotkey) applyHotkey(f);
    });
  }
}

void storeUserOptions(Registry& registry, DataProtection& protection, const MainControls& c) {
  for (const MainOption& option : mainOptions()) {
    guardStep(std::string("store options: ") + option.group, [&] {
      SettingsKey k(registry, protection);
      if (option.text) k.writeString(option.text->setting, option.text->get(c));
      k.writeBool(option.checkSetting, (c.*option.check).checked());
    });
  }
}

}  // namespace zq
