#include "app/login_language.h"

#include "core/captions.h"

namespace zq {

void languageSwitch(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  const int index = login.languageBox.itemIndex();
  if (index < 0) return;  // nothing selected: the texts stay
  int& languageIndex = ctx.session.languageIndex;
  languageIndex = index == 1 ? 2 : index == 2 ? 3 : 1;
  CharMapping& mapping = *ctx.platform.charMapping;

  for (const CaptionRow& row : captionTable()) {
    std::string text = captionText(row, languageIndex, mapping);
    if (row.window == "app") {
      if (onAppTitle) onAppTitle(text);
    } else if (row.window == "login") {
      // Traditional Chinese shows the title, not the welcome text, in the status line.
      if (row.control == "loginStatusLabel" && languageIndex == 3) text = toTraditionalText(mapping, "岚鲸动态IP官方版 v2020.5");
      if (TextControl* c = login.byName(row.control)) c->setText(text);
    } else {
      setMainCaption(ctx.main, row.control, text);
    }
  }
}

void languageToggle(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  login.languageBox.setItemIndex(login.languageBox.itemIndex() == 0 ? 1 : 0);
  languageSwitch(ctx, login, onAppTitle);
}

}  // namespace zq
