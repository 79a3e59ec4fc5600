#include "core/options_check.h"

#include "platform/diag_log.h"

#include "core/convert.h"
#include "core/dialogs.h"
#include "core/language.h"

namespace zq {

std::optional<std::string> checkOptions(const MainControls& c, const Texts& texts) {
  if (c.autoChangeCheck.checked() && c.redialCheck.checked())
    return texts.text("options.redialWithAutoChange");
  if (c.autoChangeSecondsEdit.text().empty()) return texts.text("options.autoChangeIntervalEmpty");
  if (strToInt(c.autoChangeSecondsEdit.text()) < 30)
    return texts.text("options.autoChangeIntervalShort");
  if (c.redialSecondsEdit.text().empty())
    return texts.text("options.redialIntervalEmpty");
  if (strToInt(c.redialSecondsEdit.text()) < 15)
    return texts.text("options.redialIntervalShort");
  if (c.hotkeyBox.text().empty()) return texts.text("options.hotkeyEmpty");
  return std::nullopt;
}

void copyOptionFlags(const MainControls& c, OptionFlags& f) {
  f.autoChangeFlag = flagOf(c.autoChangeCheck.checked());
  if (c.autoChangeCheck.checked()) f.autoChangeTime = c.autoChangeSecondsEdit.text();
  f.hotkeyFlag = flagOf(c.hotkeyCheck.checked());
  if (c.hotkeyCheck.checked()) f.hotkeyName = c.hotkeyBox.text();
  f.cleanIeFlag = flagOf(c.cleanBrowserCheck.checked());
  f.redialFlag = flagOf(c.redialCheck.checked());
  if (c.redialCheck.checked()) f.redialTimeText = c.redialSecondsEdit.text();
  f.stopLocalFlag = flagOf(c.localLockCheck.checked());
}

bool saveOptions(const MainControls& c, const Texts& texts, Dialogs& dialogs, OptionFlags& flags,
                 const OptionsStore& store) {
  if (auto failed = checkOptions(c, texts)) {
    dialogs.warning(*failed);
    return false;
  }
  // A failure to store is logged; the flags are still copied.
  guardStep("options: storing", [&] {
    if (store.store) store.store(c);
  });
  copyOptionFlags(c, flags);
  guardStep("options: applying the hotkey", [&] {
    if (store.applyHotkey) store.applyHotkey(flags);
  });
  return true;
}

}  // namespace zq
