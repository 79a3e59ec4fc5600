#pragma once
// UTF-8 text of the logic <-> QString of the widgets, and chaining a model's
// change listeners.
#include <QString>
#include <functional>
#include <string>

namespace zq {

inline QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string u(const QString& s) { return s.toUtf8().toStdString(); }

// Chains a listener after the one already installed, so a model can be shown by
// a widget and watched by something else.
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

}  // namespace zq
