#pragma once
// The simulated machine's stand-in for a system-wide hotkey: a key press that
// reaches any of the client's windows is pressed on the simulated machine, and
// consumed only when the program registered that key there.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "platform/sim/sim_hotkeys.h"

namespace zq {

class HotkeyForwarder : public QObject {
 public:
  explicit HotkeyForwarder(SimHotKeys& hotKeys) : hotKeys_(hotKeys) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || key->modifiers() != Qt::NoModifier) return false;
    std::uint32_t vk = 0;
    const int k = key->key();
    if (k >= Qt::Key_F6 && k <= Qt::Key_F12) vk = kVkF6 + static_cast<std::uint32_t>(k - Qt::Key_F6);
    else if (k == Qt::Key_Home) vk = kVkHome;
    else if (k == Qt::Key_End) vk = kVkEnd;
    return vk != 0 && hotKeys_.press(vk);
  }

 private:
  SimHotKeys& hotKeys_;
};

}  // namespace zq
