#include "core/languages.h"

#include "core/convert.h"

namespace zq {

namespace {

const LanguageNumbers& numbersOf(Language language) {
  for (const LanguageNumbers& row : kLanguages)
    if (row.language == language) return row;
  return kLanguages[0];
}

}  // namespace

Language languageOfBoxIndex(int boxIndex) {
  for (const LanguageNumbers& row : kLanguages)
    if (row.boxIndex == boxIndex) return row.language;
  return Language::Simplified;
}

std::optional<Language> storedLanguage(std::string_view savelang) {
  const int boxIndex = strToIntDef(savelang, -1);  // -1 is no item's index
  for (const LanguageNumbers& row : kLanguages)
    if (row.boxIndex == boxIndex) return row.language;
  return std::nullopt;
}

Language languageOfStoredValue(std::string_view savelang) {
  return storedLanguage(savelang).value_or(Language::Simplified);
}

Language languageOfSessionIndex(int sessionIndex) {
  for (const LanguageNumbers& row : kLanguages)
    if (row.sessionIndex == sessionIndex) return row.language;
  return Language::Simplified;
}

std::vector<std::string> languageBoxItems() {
  std::vector<std::string> items(std::size(kLanguages));
  for (const LanguageNumbers& row : kLanguages)
    if (row.boxIndex >= 0 && static_cast<std::size_t>(row.boxIndex) < items.size()) items[row.boxIndex] = row.boxItem;
  return items;
}

int boxIndexOf(Language language) { return numbersOf(language).boxIndex; }
int sessionIndexOf(Language language) { return numbersOf(language).sessionIndex; }
std::string_view serviceSuffixOf(Language language) { return numbersOf(language).serviceSuffix; }

}  // namespace zq
