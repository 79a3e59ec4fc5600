#pragma once
// The text-choice rule: a row of the text table in the session's language: the
// language's own text from its column, else the table's Simplified text; for
// Traditional Chinese converted by the system's character mapping.
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/languages.h"
#include "core/session.h"
#include "core/text_key.h"
#include "platform/char_mapping.h"

namespace zq {

// Windows character mapping to Traditional Chinese; the text unchanged when the
// mapping fails.
std::string toTraditionalText(CharMapping& mapping, std::string_view simplified);

// `pattern` with each "{n}" replaced by values[n]; a "{n}" without a value stays.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// The row's text in `language` as written, before values and conversion.
std::string_view writtenText(Language language, const TextRow& row);

// The row's text in `language`, its values filled in before any conversion.
std::string textIn(Language language, const TextRow& row, CharMapping& mapping,
                   std::initializer_list<std::string_view> values = {});

class Texts {
 public:
  Texts(const Session& session, CharMapping& mapping) : session_(session), mapping_(mapping) {}
  // The text of `key` in the session's language.
  std::string text(TextKey key, std::initializer_list<std::string_view> values = {}) const {
    return textIn(language(), key.row(), mapping_, values);
  }
  Language language() const { return session_.language(); }
  const Session& session() const { return session_; }
  CharMapping& mapping() const { return mapping_; }

 private:
  const Session& session_;
  CharMapping& mapping_;
};

}  // namespace zq
