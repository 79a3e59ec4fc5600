/*
 * Sets the session's language from the login window's box, then walks the caption table in order
 * and sends each row's text to the title callback, a login control or the main window by the row's
 * window name. languageToggle flips the box and reuses languageSwitch.
 */
#include "app/login_language.h"

#include "core/captions.h"

namespace zq {

void languageSwitch(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  const int index = login.languageBox.itemIndex();
  if (index < 0) return;  // nothing selected: the texts stay
  const Language language = languageOfBoxIndex(index);
  ctx.session.setLanguage(language);
  CharMapping& mapping = *ctx.platform.charMapping;

  for (const CaptionRow& row : captionTable()) {
    const std::string text = captionText(row, language, mapping);
    if (row.window == "app") {
      if (onAppTitle) onAppTitle(text);
    } else if (row.window == "login") {
      // A row naming a control the login window lacks is skipped.
      if (TextControl* c = login.byName(row.control)) c->setText(text);
    } else {
      setMainCaption(ctx.main, row.control, text);
    }
  }
}

void languageToggle(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  const int simplified = boxIndexOf(Language::Simplified);
  const int shown = login.languageBox.itemIndex();
  // Any index other than Simplified's, including none (-1), switches to Simplified.
  login.languageBox.setItemIndex(shown == simplified ? boxIndexOf(Language::English) : simplified);
  languageSwitch(ctx, login, onAppTitle);
}

}  // namespace zq
