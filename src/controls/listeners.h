#pragma once
// Chaining a model's change listeners, so a control model can be shown by a view
// and watched by something else at the same time. Toolkit-free: every front-end
// binds its views with it.
#include <functional>
#include <utility>

namespace zq {

inline void addListener(std::function<void()>& slot, std::function<void()> next) {
  if (!slot) {
    slot = std::move(next);
    return;
  }
  slot = [first = std::move(slot), second = std::move(next)] {
    first();
    second();
  };
}

template <typename Arg>
void addListener(std::function<void(Arg)>& slot, std::function<void(Arg)> next) {
  if (!slot) {
    slot = std::move(next);
    return;
  }
  slot = [first = std::move(slot), second = std::move(next)](Arg a) {
    first(a);
    second(a);
  };
}

}  // namespace zq
