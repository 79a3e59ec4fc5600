#pragma once
// UTF-8 text of the logic <-> QString of the widgets (listener chaining comes
// from app/listeners.h).
#include <QString>
#include <functional>
#include <string>

#include "controls/listeners.h"

namespace zq {

inline QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string u(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace zq
