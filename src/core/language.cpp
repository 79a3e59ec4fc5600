#include "core/language.h"

namespace zq {

std::string toTraditionalText(CharMapping& mapping, std::string_view simplified) {
  std::string in(simplified);
  if (in.empty()) return in;
  auto out = mapping.toTraditional(in);
  return out ? *out : in;
}

std::string Texts::pick(std::string_view english, std::string_view chinese) const {
  if (session_.languageIndex == 2) return std::string(english);
  if (session_.languageIndex == 3) return toTraditionalText(mapping_, chinese);
  return std::string(chinese);
}

std::string Texts::chinese(std::string_view text) const {
  if (session_.languageIndex == 3) return toTraditionalText(mapping_, text);
  return std::string(text);
}

}  // namespace zq
