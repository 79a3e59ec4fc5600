#include "app/login_language.h"

#include "core/captions.h"

namespace zq {

void languageSwitch(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  const int index = login.lang.itemIndex();
  if (index < 0) return;  // nothing selected: the texts stay
  int& langindex = ctx.session.langindex;
  langindex = index == 1 ? 2 : index == 2 ? 3 : 1;
  CharMapping& mapping = *ctx.platform.charMapping;

  for (const CaptionRow& row : captionTable()) {
    std::string text = captionText(row, langindex, mapping);
    if (row.window == "app") {
      if (onAppTitle) onAppTitle(text);
    } else if (row.window == "login") {
      // Traditional Chinese shows the title, not the welcome text, in the status line.
      if (row.control == "Label3" && langindex == 3) text = totraditional(mapping, "岚鲸动态IP官方版 v2020.5");
      if (TextControl* c = login.byName(row.control)) c->setText(text);
    } else {
      setMainCaption(ctx.main, row.control, text);
    }
  }
}

void languageToggle(AppContext& ctx, LoginControls& login, const std::function<void(const std::string&)>& onAppTitle) {
  login.lang.setItemIndex(login.lang.itemIndex() == 0 ? 1 : 0);
  languageSwitch(ctx, login, onAppTitle);
}

}  // namespace zq
