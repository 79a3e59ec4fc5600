#pragma once
// A text's key, checked when the program is compiled: TextKey("main.connectButton")
// names a row of the text table, and a key no row has does not compile.
#include <cstddef>
#include <string_view>

#include "core/text_table.h"

namespace zq {

consteval std::size_t textRowOf(std::string_view key) {
  for (std::size_t i = 0; i < std::size(kTextTable); ++i)
    if (kTextTable[i].key == key) return i;
  throw "no row of the text table has this key";
}

class TextKey {
 public:
  template <std::size_t N>
  consteval TextKey(const char (&key)[N]) : row_(textRowOf(std::string_view(key, N - 1))) {}  // NOLINT: implicit by design

  constexpr const TextRow& row() const { return kTextTable[row_]; }
  constexpr bool operator==(const TextKey&) const = default;

 private:
  std::size_t row_;
};

}  // namespace zq
