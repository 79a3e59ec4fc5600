#pragma once
// The language switch of the login window (`onLanguageBoxChange`, `onLanguageBoxDoubleClick`): sets
// the session's language from the `languageBox` box and rewrites the fixed texts of the login and
// main windows in the caption table's order.
#include <functional>
#include <string>

#include "core/app_context.h"
#include "controls/login_controls.h"

namespace zq {

// `onAppTitle` receives the application title first, as the table orders it.
void languageSwitch(AppContext& ctx, LoginControls& login,
                    const std::function<void(const std::string&)>& onAppTitle = {});

// Double click on the box: toggles between Simplified Chinese and English.
void languageToggle(AppContext& ctx, LoginControls& login,
                    const std::function<void(const std::string&)>& onAppTitle = {});

}  // namespace zq
