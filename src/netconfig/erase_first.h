#pragma once
// Removes one entry of a list: the record's lists name each change once, and
// an entry that appears twice (read from a damaged record) goes one at a time.
#include <algorithm>

namespace zq {

// Erases the first element matching `pred`; false when none does.
template <typename List, typename Pred>
bool eraseFirst(List& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace zq
