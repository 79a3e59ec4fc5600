#pragma once
// The interface language the user chose at the last login, for what is shown
// before the login window has set it: the session's languageIndex of the
// stored language box index. Reads only; Simplified's when nothing is stored or
// it cannot be read.
#include "platform/registry.h"

namespace zq {

int rememberedLanguageIndex(Registry& registry);

}  // namespace zq
