/*
 * Reads the per-user settings key's savelang value and turns it into the session's language index.
 */
#include "core/remembered_language.h"

#include "core/languages.h"
#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

// Starts at Simplified, so the index returned is Simplified's unless the read below sets another
// language.
int rememberedLanguageIndex(Registry& registry) {
  Language language = Language::Simplified;
  guardStep("the remembered language", [&] {
    RegistryKey key(registry, Hive::CurrentUser, SettingsKey::kPath);
    language = languageOfStoredValue(key.readString("savelang"));
  });
  return sessionIndexOf(language);
}

}  // namespace zq
