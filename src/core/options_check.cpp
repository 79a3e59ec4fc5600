/*
 * Validates and applies the main window's options through the mainOptions table. checkOptions
 * returns the first warning text, copyOptionFlags mirrors the boxes into OptionFlags, and
 * saveOptions runs the check, then stores the options, copies the flags and applies the hotkey, in
 * that order.
 */
#include "core/options_check.h"

#include "platform/diag_log.h"

#include "core/convert.h"
#include "core/dialogs.h"
#include "core/language.h"
#include "core/main_options.h"

namespace zq {

std::optional<std::string> checkOptions(const MainControls& c, const Texts& texts) {
  // Auto change and redial together are refused before any interval is looked at.
  if (c.autoChangeCheck.checked() && c.redialCheck.checked())
    return texts.text("options.redialWithAutoChange");
  // The intervals first, in the rows' order, then the texts that only must not be empty.
  for (const bool numbers : {true, false}) {
    for (const MainOption& option : mainOptions()) {
      if (!option.text || option.text->shortRule.has_value() != numbers) continue;
      const std::string text = option.text->get(c);
      if (text.empty()) return texts.text(option.text->emptyRule);
      // A non-numeric text such as "3s" makes strToInt throw ConvertError instead of returning a
      // warning. A redial text of "10" is below 15 and returns the redial short-rule warning.
      if (numbers && strToInt(text) < option.text->minimum) return texts.text(*option.text->shortRule);
    }
  }
  return std::nullopt;
}

void copyOptionFlags(const MainControls& c, OptionFlags& f) {
  for (const MainOption& option : mainOptions()) {
    const bool checked = (c.*option.check).checked();
    f.*option.flag = flagOf(checked);
    // An unticked box leaves its text flag as it was.
    if (option.text && checked) f.*(option.text->flagText) = option.text->get(c);
  }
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
  // The flags are copied before the hotkey step, because applyHotkey is handed the updated flags.
  copyOptionFlags(c, flags);
  guardStep("options: applying the hotkey", [&] {
    if (store.applyHotkey) store.applyHotkey(flags);
  });
  return true;
}

}  // namespace zq
