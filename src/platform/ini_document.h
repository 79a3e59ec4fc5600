#pragma once
// An in-memory INI document: sections in text order, entries in text order,
// case-insensitive first-match lookups, duplicate sections kept.
// Parsing rules: lines are trimmed (codes <= 32); empty lines and lines that
// begin with ";" are ignored; "[name]" starts a section (name trimmed); inside a
// section "name=value" is an entry with spaces around the first "=" removed;
// lines before the first section are ignored.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument parse(std::string_view text);

  bool empty() const { return sections_.empty(); }
  // Section names in text order (duplicates included).
  std::vector<std::string> sectionNames() const;
  // Entry names of the first section of that name, in order.
  std::vector<std::string> entryNames(std::string_view section) const;
  // Whole entries "name=value" of the first section of that name, in order.
  std::vector<std::string> entries(std::string_view section) const;
  // Value of the first entry of that name in the first section of that name; "" when absent.
  std::string value(std::string_view section, std::string_view name) const;

  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const std::vector<Section>& sections() const { return sections_; }

 private:
  const Section* find(std::string_view section) const;
  std::vector<Section> sections_;
};

}  // namespace zq
