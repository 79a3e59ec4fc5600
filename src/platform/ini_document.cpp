/*
 * Parses INI text line by line into sections that keep their text order, then answers lookups with
 * case-insensitive, first-match searches. A section is looked up by name first, then entries are
 * scanned inside it.
 */
#include "platform/ini_document.h"

namespace zq {
namespace {

// Every byte with a code of 32 or less counts as blank, control characters included.
std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Folds only ASCII letters. Bytes above 127 must match exactly.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
  IniDocument doc;
  Section* current = nullptr;
  std::size_t pos = 0;
  // The `<=` lets a last line with no line break still be read. An empty text makes one empty line
  // and stops.
  while (pos <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = trim(text.substr(pos, end - pos));
    pos = end + 1;
    // A CR LF pair counts as one break. A lone CR or a lone LF also ends a line.
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty() || line.front() == ';') {
      // The loop stops after the final line, so `pos` never passes the end twice.
      if (end >= text.size()) break;
      continue;
    }
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      doc.sections_.push_back(Section{std::string(trim(line.substr(1, line.size() - 2))), {}});
      // `current` is taken again after every push_back, so a vector reallocation cannot leave it
      // dangling. Entries only ever go to the last section.
      current = &doc.sections_.back();
    } else if (current) {
      std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) {
        // A line with no "=" is kept as a name with an empty value.
        current->entries.emplace_back(std::string(line), std::string());
      } else {
        // The split is at the first "=". For "a = b=c", the name is "a" and the value is "b=c".
        current->entries.emplace_back(std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))));
      }
    }
    if (end >= text.size()) break;
  }
  return doc;
}

// With duplicate sections, only the first of that name is searched by every lookup.
const IniDocument::Section* IniDocument::find(std::string_view section) const {
  for (const auto& s : sections_)
    if (iequals(s.name, section)) return &s;
  return nullptr;
}

std::vector<std::string> IniDocument::sectionNames() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> IniDocument::entryNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = find(section))
    for (const auto& e : s->entries) names.push_back(e.first);
  return names;
}

std::vector<std::string> IniDocument::entries(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = find(section))
    for (const auto& e : s->entries) out.push_back(e.first + "=" + e.second);
  return out;
}

std::string IniDocument::value(std::string_view section, std::string_view name) const {
  if (const Section* s = find(section))
    for (const auto& e : s->entries)
      if (iequals(e.first, name)) return e.second;
  return {};
}

}  // namespace zq
