#pragma once
// The interface language the user chose at the last login, for what is shown
// before the login window has set it: the session's languageIndex (1
// Simplified, 2 English, 3 Traditional) from the stored language box index.
// Reads only; 1 when nothing is stored or it cannot be read.
#include "platform/registry.h"

namespace zq {

int rememberedLanguageIndex(Registry& registry);

}  // namespace zq
