/*
 * Builds a text row's string in a language. writtenText picks the column's own text or falls back
 * to Simplified. fillIn substitutes "{n}" placeholders. textIn then converts the filled result to
 * Traditional when the column asks for it.
 */
#include "core/language.h"

namespace zq {

std::string toTraditionalText(CharMapping& mapping, std::string_view simplified) {
  std::string in(simplified);
  if (in.empty()) return in;
  auto out = mapping.toTraditional(in);
  // A failed mapping (an empty optional) leaves the text unchanged.
  return out ? *out : in;
}

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Only a single digit between braces counts, so "{10}" is copied as written. For example, "{0}
    // of {1}" with {"3","5"} gives "3 of 5", and "{2}" with two values stays "{2}".
    const bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' &&
                             pattern[i + 1] <= '9' && pattern[i + 2] == '}';
    const std::size_t n = placeholder ? static_cast<std::size_t>(pattern[i + 1] - '0') : values.size();
    if (n < values.size()) {
      out += values.begin()[n];
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string_view writtenText(Language language, const TextRow& row) {
  if (row.chineseOnly) return row.simplified;
  const ColumnText* own = ownText(textColumnOf(language), row.key);
  return own ? own->text : row.simplified;
}

std::string textIn(Language language, const TextRow& row, CharMapping& mapping,
                   std::initializer_list<std::string_view> values) {
  std::string text = fillIn(writtenText(language, row), values);
  // Values are filled in before conversion, so they are converted as well. chineseOnly rows skip
  // both the column lookup and the conversion.
  if (!row.chineseOnly && textColumnOf(language).convertedToTraditional) return toTraditionalText(mapping, text);
  return text;
}

}  // namespace zq
