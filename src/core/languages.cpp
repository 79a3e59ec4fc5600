#include "core/languages.h"

#include "core/convert.h"

#include <utility>

namespace zq {

namespace {

// Every language's column against the table's rows: a row missing from a
// complete column, or a key no row has, stops the build. The test
// TextColumns.EachMatchesTheTable names the key. One evaluation per language,
// so that each has the compiler's whole step budget.
template <std::size_t I>
constexpr bool kColumnMatchesTheTable = columnFault(kTextTable, kLanguages[I].texts).problem.empty();

template <std::size_t... I>
consteval bool everyColumnMatchesTheTable(std::index_sequence<I...>) {
  return (kColumnMatchesTheTable<I> && ...);
}
static_assert(everyColumnMatchesTheTable(std::make_index_sequence<std::size(kLanguages)>()),
              "a language's text column does not match the text table");

}  // namespace

Language languageOfBoxIndex(int boxIndex) {
  for (const LanguageRow& row : kLanguages)
    if (row.boxIndex == boxIndex) return row.language;
  return Language::Simplified;
}

std::optional<Language> storedLanguage(std::string_view savelang) {
  const int boxIndex = strToIntDef(savelang, -1);  // -1 is no item's index
  for (const LanguageRow& row : kLanguages)
    if (row.boxIndex == boxIndex) return row.language;
  return std::nullopt;
}

Language languageOfStoredValue(std::string_view savelang) {
  return storedLanguage(savelang).value_or(Language::Simplified);
}

Language languageOfSessionIndex(int sessionIndex) {
  for (const LanguageRow& row : kLanguages)
    if (row.sessionIndex == sessionIndex) return row.language;
  return Language::Simplified;
}

const LanguageRow& languageRowOf(Language language) {
  for (const LanguageRow& row : kLanguages)
    if (row.language == language) return row;
  return kLanguages[0];
}

std::vector<std::string> languageBoxItems() {
  std::vector<std::string> items(std::size(kLanguages));
  for (const LanguageRow& row : kLanguages)
    if (row.boxIndex >= 0 && static_cast<std::size_t>(row.boxIndex) < items.size()) items[row.boxIndex] = row.boxItem;
  return items;
}

int boxIndexOf(Language language) { return languageRowOf(language).boxIndex; }
const TextColumn& textColumnOf(Language language) { return languageRowOf(language).texts; }
int sessionIndexOf(Language language) { return languageRowOf(language).sessionIndex; }
std::string_view serviceSuffixOf(Language language) { return languageRowOf(language).serviceSuffix; }

}  // namespace zq
