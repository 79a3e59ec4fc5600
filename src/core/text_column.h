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
// its text.
constexpr ColumnFault columnFault(std::span<const TextRow> table, const TextColumn& column) {
  for (std::size_t i = 0; i < column.texts.size(); ++i) {
    const ColumnText& t = column.texts[i];
    const TextRow* row = nullptr;
    for (const TextRow& r : table)
      if (r.key == t.key) row = &r;
    if (!row) return {t.key, "no row of the text table has this key"};
    if (row->chineseOnly) return {t.key, "the row is Chinese-only and shows no other text"};
    for (std::size_t j = 0; j < i; ++j)
      if (column.texts[j].key == t.key) return {t.key, "the key is given twice"};
  }
  if (column.complete)
    for (const TextRow& r : table)
      if (!r.chineseOnly && !ownText(column, r.key)) return {r.key, "the row has no text in this column"};
  return {};
}

}  // namespace zq
