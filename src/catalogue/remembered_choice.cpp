#include "catalogue/remembered_choice.h"

#include "app/convert.h"
#include "app/settings_store.h"

namespace zq {

RememberedChoice readRememberedChoice(Registry& registry) {
  MachineKey key(registry);
  return RememberedChoice{key.readString("AREACombobox2"), key.readString("IPCombobox2")};
}

std::optional<int> rememberedIndex(const std::string& stored) {
  if (stored.empty()) return std::nullopt;
  const int v = strtoint(stored);
  if (v == -1) return std::nullopt;
  return v;
}

}  // namespace zq
