#pragma once
// The one place where the system's notification threads and the window thread
// meet the subscriber's `notify`. A delivery runs under the lock, so close()
// waits for one in flight and none starts after it returns; a callback that
// comes late (the system may still be calling when the registration is being
// cancelled) finds the relay closed and does nothing.
#include <functional>
#include <mutex>
#include <utility>

#include "platform/system_events.h"

namespace zq::win32 {

class EventRelay {
 public:
  void open(std::function<void(SystemEvent)> notify) {
    std::lock_guard<std::mutex> lock(mutex_);
    notify_ = std::move(notify);
  }

  // Returns once no delivery runs; none starts afterwards until open().
  void close() {
    std::function<void(SystemEvent)> old;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      old.swap(notify_);
    }
    // `old` is destroyed here, outside the lock: whatever it captured may
    // itself take locks.
  }

  // Any thread. `notify` must only hand the event on: calling close() or
  // open() from inside it would wait for itself.
  void deliver(SystemEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (notify_) notify_(event);
  }

 private:
  std::mutex mutex_;
  std::function<void(SystemEvent)> notify_;
};

}  // namespace zq::win32
