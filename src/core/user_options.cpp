#include "core/user_options.h"

#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

void loadUserOptions(Registry& registry, DataProtection& protection, MainControls& c, OptionFlags& f,
                     const HotkeyApply& applyHotkey) {
  auto key = [&] { return SettingsKey(registry, protection); };
  guardStep("load option acltime", [&] {
    std::string v = key().readString("acltime");
    if (!v.empty()) c.acltime.setText(v);
  });
  guardStep("load option aclcheck", [&] {
    if (key().readBool("aclcheck")) c.aclcheck.setChecked(true);
    f.autochangeflag = c.aclcheck.checked() ? "2" : "1";
    if (c.aclcheck.checked()) f.autochangetime = c.acltime.text();
  });
  guardStep("load option shortcutname", [&] {
    std::string v = key().readString("shortcutname");
    if (!v.empty()) c.shortcutname.setText(v);
  });
  guardStep("load option shortcutkeycheck", [&] {
    if (key().readBool("shortcutkeycheck")) c.shortcutkeycheck.setChecked(true);
    f.hotkeyflag = c.shortcutkeycheck.checked() ? "2" : "1";
    if (c.shortcutkeycheck.checked()) f.hotkeyname = c.shortcutname.text();
    if (applyHotkey) applyHotkey(f);
  });
  guardStep("load option acldelcheck", [&] {
    c.acldelcheck.setChecked(key().readBool("acldelcheck"));
    f.cleanieflag = c.acldelcheck.checked() ? "2" : "1";
  });
  guardStep("load option redialtime", [&] {
    std::string v = key().readString("redialtime");
    if (!v.empty()) c.redialtime.setText(v);
  });
  guardStep("load option redialcheck", [&] {
    if (key().readBool("redialcheck")) c.redialcheck.setChecked(true);
    f.redialflag = c.redialcheck.checked() ? "2" : "1";
    if (c.redialcheck.checked()) f.redialtimetext = c.redialtime.text();
  });
  guardStep("load option stoplocalcheck", [&] {
    c.stoplocalcheck.setChecked(key().readBool("stoplocalcheck"));
    f.stoplocalflag = c.stoplocalcheck.checked() ? "2" : "1";
  });
}

void storeUserOptions(Registry& registry, DataProtection& protection, const MainControls& c) {
  auto key = [&] { return SettingsKey(registry, protection); };
  guardStep("store options: auto change", [&] {
    SettingsKey k = key();
    k.writeString("acltime", c.acltime.text());
    k.writeBool("aclcheck", c.aclcheck.checked());
  });
  guardStep("store options: hotkey", [&] {
    SettingsKey k = key();
    k.writeString("shortcutname", c.shortcutname.text());
    k.writeBool("shortcutkeycheck", c.shortcutkeycheck.checked());
  });
  guardStep("store options: browser cleanup", [&] { key().writeBool("acldelcheck", c.acldelcheck.checked()); });
  guardStep("store options: redial", [&] {
    SettingsKey k = key();
    k.writeString("redialtime", c.redialtime.text());
    k.writeBool("redialcheck", c.redialcheck.checked());
  });
  guardStep("store options: local network lock", [&] {
    key().writeBool("stoplocalcheck", c.stoplocalcheck.checked());
  });
}

}  // namespace zq
