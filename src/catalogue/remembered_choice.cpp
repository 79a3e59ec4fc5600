#include "catalogue/remembered_choice.h"

#include "core/convert.h"
#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

RememberedChoice readRememberedChoice(Registry& registry) {
  // A key that cannot be opened, or a value of the wrong type, must not keep the
  // areas from being built: its values read as absent.
  RememberedChoice choice;
  guardStep("read the remembered area and line", [&] {
    MachineKey key(registry);
    choice.area = key.readString("AREACombobox2");
    choice.line = key.readString("IPCombobox2");
  });
  return choice;
}

std::optional<int> rememberedIndex(const std::string& stored) {
  if (stored.empty() || !isInteger(stored)) return std::nullopt;
  const int v = strToInt(stored);
  if (v == -1) return std::nullopt;
  return v;
}

}  // namespace zq
