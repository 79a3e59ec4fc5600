#pragma once
// The text-choice rule: the English text when languageIndex is 2, the Simplified
// text converted to Traditional when it is 3, the Simplified text otherwise.
#include <string>
#include <string_view>

#include "core/session.h"
#include "platform/char_mapping.h"

namespace zq {

// Windows character mapping to Traditional Chinese; the text unchanged when the
// mapping fails.
std::string toTraditionalText(CharMapping& mapping, std::string_view simplified);

class Texts {
 public:
  Texts(const Session& session, CharMapping& mapping) : session_(session), mapping_(mapping) {}
  std::string pick(std::string_view english, std::string_view chinese) const;
  // Chinese-only texts (shown in every language; converted in Traditional mode).
  std::string chinese(std::string_view chinese) const;
  std::string traditional(std::string_view simplified) const { return toTraditionalText(mapping_, simplified); }
  bool english() const { return session_.languageIndex == 2; }
  bool isTraditional() const { return session_.languageIndex == 3; }
  const Session& session() const { return session_; }
  CharMapping& mapping() const { return mapping_; }

 private:
  const Session& session_;
  CharMapping& mapping_;
};

}  // namespace zq
