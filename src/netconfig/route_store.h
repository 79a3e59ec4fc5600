#pragma once
// The route sets a user can send through the VPN, by name: a file of sections
// next to the deployment settings ("routes.ini"), each key one route
// "destination|mask". Read-only; absent or unreadable means no route sets.
// The file is UTF-8 when it starts with the UTF-8 byte-order mark, else it is
// in the system code page.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_document.h"

namespace zq {

// Turns the file's bytes (the system code page) into UTF-8.
using CodePageToUtf8 = std::function<std::string(std::string_view)>;

class RouteStore {
 public:
  RouteStore() = default;
  explicit RouteStore(IniDocument document) : document_(std::move(document)) {}

  // Reads `path`; an absent or unreadable file gives the empty store.
  static RouteStore load(const std::string& path, const CodePageToUtf8& toUtf8 = {});
  // The file's text in UTF-8: by its byte-order mark, else through `toUtf8`.
  static std::string textOf(std::string_view bytes, const CodePageToUtf8& toUtf8);
  // The file beside the deployment settings file.
  static std::string pathBeside(const std::string& deploymentPath);

  std::vector<std::string> sectionNames() const { return document_.sectionNames(); }
  std::vector<std::string> keys(std::string_view section) const { return document_.entryNames(section); }
  std::string value(std::string_view section, std::string_view key) const { return document_.value(section, key); }
  // Visits the values of a section in stored order, at most `limit` of them;
  // one pass, for sections with many keys.
  void forEachValue(std::string_view section, std::size_t limit,
                    const std::function<void(std::size_t index, const std::string& value)>& visit) const;

 private:
  IniDocument document_;
};

}  // namespace zq
