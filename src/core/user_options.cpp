#include "core/user_options.h"

#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

void loadUserOptions(Registry& registry, DataProtection& protection, MainControls& c, OptionFlags& f,
                     const HotkeyApply& applyHotkey) {
  auto key = [&] { return SettingsKey(registry, protection); };
  guardStep("load option acltime", [&] {
    std::string v = key().readString("acltime");
    if (!v.empty()) c.autoChangeSecondsEdit.setText(v);
  });
  guardStep("load option aclcheck", [&] {
    if (key().readBool("aclcheck")) c.autoChangeCheck.setChecked(true);
    f.autoChangeFlag = flagOf(c.autoChangeCheck.checked());
    if (c.autoChangeCheck.checked()) f.autoChangeTime = c.autoChangeSecondsEdit.text();
  });
  guardStep("load option shortcutname", [&] {
    std::string v = key().readString("shortcutname");
    if (!v.empty()) c.hotkeyBox.setText(v);
  });
  guardStep("load option shortcutkeycheck", [&] {
    if (key().readBool("shortcutkeycheck")) c.hotkeyCheck.setChecked(true);
    f.hotkeyFlag = flagOf(c.hotkeyCheck.checked());
    if (c.hotkeyCheck.checked()) f.hotkeyName = c.hotkeyBox.text();
    if (applyHotkey) applyHotkey(f);
  });
  guardStep("load option acldelcheck", [&] {
    c.cleanBrowserCheck.setChecked(key().readBool("acldelcheck"));
    f.cleanIeFlag = flagOf(c.cleanBrowserCheck.checked());
  });
  guardStep("load option redialtime", [&] {
    std::string v = key().readString("redialtime");
    if (!v.empty()) c.redialSecondsEdit.setText(v);
  });
  guardStep("load option redialcheck", [&] {
    if (key().readBool("redialcheck")) c.redialCheck.setChecked(true);
    f.redialFlag = flagOf(c.redialCheck.checked());
    if (c.redialCheck.checked()) f.redialTimeText = c.redialSecondsEdit.text();
  });
  guardStep("load option stoplocalcheck", [&] {
    c.localLockCheck.setChecked(key().readBool("stoplocalcheck"));
    f.stopLocalFlag = flagOf(c.localLockCheck.checked());
  });
}

void storeUserOptions(Registry& registry, DataProtection& protection, const MainControls& c) {
  auto key = [&] { return SettingsKey(registry, protection); };
  guardStep("store options: auto change", [&] {
    SettingsKey k = key();
    k.writeString("acltime", c.autoChangeSecondsEdit.text());
    k.writeBool("aclcheck", c.autoChangeCheck.checked());
  });
  guardStep("store options: hotkey", [&] {
    SettingsKey k = key();
    k.writeString("shortcutname", c.hotkeyBox.text());
    k.writeBool("shortcutkeycheck", c.hotkeyCheck.checked());
  });
  guardStep("store options: browser cleanup", [&] { key().writeBool("acldelcheck", c.cleanBrowserCheck.checked()); });
  guardStep("store options: redial", [&] {
    SettingsKey k = key();
    k.writeString("redialtime", c.redialSecondsEdit.text());
    k.writeBool("redialcheck", c.redialCheck.checked());
  });
  guardStep("store options: local network lock", [&] {
    key().writeBool("stoplocalcheck", c.localLockCheck.checked());
  });
}

}  // namespace zq
