#pragma once
// The interface languages and what stands for them outside the program: the
// language box's item index (also what "savelang" stores), the session's
// languageIndex and the service's endpoint variant; and where its texts come
// from. One row per language; a new language is one more enumerator, one more
// row and its column of texts (core/texts_*.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_column.h"
#include "core/texts_english.h"
#include "core/texts_traditional.h"

namespace zq {

enum class Language { Simplified, English, Traditional };

struct LanguageRow {
  Language language;
  std::string_view name;  // in file names and logs, lower case ASCII
  int boxIndex;      // item of the login window's language box; stored as "savelang"
  int sessionIndex;  // Session::languageIndex
  std::string_view serviceSuffix;  // in the account check's and the line list's paths
  std::string_view boxItem;        // its item in the login window's language box, in its own language
  TextColumn texts;                // none: the text table's own Simplified texts
};

inline constexpr LanguageRow kLanguages[] = {
    {Language::Simplified, "simplified", 0, 1, "", "简体中文", {}},
    {Language::English, "english", 1, 2, "_en", "English", {.texts = kEnglishTexts, .complete = true}},
    {Language::Traditional, "traditional", 2, 3, "_tw", "繁体中文", {.texts = kTraditionalSources, .convertedToTraditional = true}},
};

// The language box's items, in box order.
std::vector<std::string> languageBoxItems();

// Simplified for an index no language has (nothing selected, an unknown item).
Language languageOfBoxIndex(int boxIndex);
// The stored "savelang" text: a box index in decimal. Nothing when it is empty,
// not a decimal number or names no item of the box.
std::optional<Language> storedLanguage(std::string_view savelang);
// The same, Simplified when the stored text names no language.
Language languageOfStoredValue(std::string_view savelang);
// Simplified for 0 (before the login set it), 1 and any unknown number.
Language languageOfSessionIndex(int sessionIndex);

const LanguageRow& languageRowOf(Language language);
int boxIndexOf(Language language);
const TextColumn& textColumnOf(Language language);
int sessionIndexOf(Language language);
std::string_view serviceSuffixOf(Language language);

}  // namespace zq
