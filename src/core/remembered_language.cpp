#include "core/remembered_language.h"

#include "core/convert.h"
#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

int rememberedLanguageIndex(Registry& registry) {
  int languageIndex = 1;
  guardStep("the remembered language", [&] {
    const std::string saved = RegistryKey(registry, Hive::CurrentUser, SettingsKey::kPath).readString("savelang");
    const int index = strToIntDef(saved, 0);
    languageIndex = index == 1 ? 2 : index == 2 ? 3 : 1;
  });
  return languageIndex;
}

}  // namespace zq
