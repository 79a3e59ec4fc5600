#pragma once
// The area and line remembered in `machinekey` (`AREACombobox2`, `IPCombobox2`).
#include <optional>
#include <string>

#include "platform/registry.h"

namespace zq {

struct RememberedChoice {
  std::string area;  // raw texts as stored ("" when absent)
  std::string line;
};

// Opens (creating when missing) the machine key and reads both values. A key
// that cannot be opened or a value of the wrong type reads as absent (logged).
RememberedChoice readRememberedChoice(Registry& registry);

// An index held by a stored text: nullopt for "", "-1" and a text that is not a
// number (no choice).
std::optional<int> rememberedIndex(const std::string& stored);

}  // namespace zq
