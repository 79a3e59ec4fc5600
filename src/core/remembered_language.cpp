#include "core/remembered_language.h"

#include "core/languages.h"
#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

int rememberedLanguageIndex(Registry& registry) {
  Language language = Language::Simplified;
  guardStep("the remembered language", [&] {
    language = languageOfStoredValue(RegistryKey(registry, Hive::CurrentUser, SettingsKey::kPath).readString("savelang"));
  });
  return sessionIndexOf(language);
}

}  // namespace zq
