#pragma once
// A language's column of the text table: its texts given by key, so that a
// language is one list of its own, checked against the table's rows when the
// program is compiled (core/languages.cpp) rather than one more position in
// every row.
#include <span>
#include <string_view>

#include "core/text_table.h"

namespace zq {

struct ColumnText {
  std::string_view key;
  std::string_view text;
};

// Where a language's texts come from.
struct TextColumn {
  std::span<const ColumnText> texts;  // its own texts, by key
  // Every row that is not Chinese-only has its own text here; without it, a row
  // missing from `texts` shows the table's Simplified text.
  bool complete = false;
  // Shown through the system's mapping to Traditional Chinese.
  bool convertedToTraditional = false;
};

// The column's own text for `key`, or nullptr.
constexpr const ColumnText* ownText(const TextColumn& column, std::string_view key) {
  for (const ColumnText& t : column.texts)
    if (t.key == key) return &t;
  return nullptr;
}

struct ColumnFault {
  std::string_view key;
  std::string_view problem;  // empty when the column is sound
};

// The first fault of a column against the table: a key no row has, a key given
// twice, a text for a Chinese-only row, or, in a complete column, a row without
// its text. Cheap enough for the compiler's step limits on a sound column: each
// row's text is looked for from where the last one was found, so a column in the
// table's order takes one look per row (any order is still found), and the
// slower search for the faulty key runs only when the texts found are fewer than
// the column has.
constexpr ColumnFault columnFault(std::span<const TextRow> table, const TextColumn& column) {
  const std::size_t size = column.texts.size();
  std::size_t found = 0;
  std::size_t next = 0;
  for (const TextRow& r : table) {
    bool has = false;
    for (std::size_t k = 0; k < size && !has; ++k) {
      const std::size_t at = (next + k) % size;
      if (column.texts[at].key == r.key) {
        has = true;
        next = at + 1;
      }
    }
    if (has) {
      if (r.chineseOnly) return {r.key, "the row is Chinese-only and shows no other text"};
      ++found;
    } else if (column.complete && !r.chineseOnly) {
      return {r.key, "the row has no text in this column"};
    }
  }
  if (found == column.texts.size()) return {};
  for (std::size_t i = 0; i < column.texts.size(); ++i) {
    const ColumnText& t = column.texts[i];
    bool known = false;
    for (const TextRow& r : table) known = known || r.key == t.key;
    if (!known) return {t.key, "no row of the text table has this key"};
    for (std::size_t j = 0; j < i; ++j)
      if (column.texts[j].key == t.key) return {t.key, "the key is given twice"};
  }
  return {};
}

}  // namespace zq
