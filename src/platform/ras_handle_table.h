#pragma once
// The dialer backend's bookkeeping: the seam's small handles for the system's
// connection handles (pointers), and the contexts of the dials whose notifier
// may still be called. A hang-up can run on two threads at once (a blocking
// call's worker, and the window's thread answering a message sent during that
// wait, such as the end of the session), so each step takes the table's lock.
// The lock is never held across a call to the system or a wait: the backend
// looks a handle up, calls the system without the lock, then updates the table.
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ras.h"
#include "platform/scheduler.h"

namespace zq {

// What a dial's notifier needs on the dialer's own thread. The notifier never
// touches the table.
struct RasDialContext {
  RasHandle handle = 0;
  RasNotify notify;
  Scheduler* ui = nullptr;
  std::weak_ptr<bool> alive;
  // Set as the notifier's very last step once it has asked for no more calls.
  std::atomic<bool> finished{false};
  // Set (under the table's lock) once the connection is hung up and gone: no
  // further calls can come.
  bool gone = false;
};

class RasHandleTable {
 public:
  RasHandleTable() = default;
  // The contexts of dials still in progress stay allocated: their notifier may
  // still be called after the table is gone.
  ~RasHandleTable();
  RasHandleTable(const RasHandleTable&) = delete;
  RasHandleTable& operator=(const RasHandleTable&) = delete;

  // The system's handle of a connection; null when the handle is not known.
  void* lookup(RasHandle handle) const;
  // The handle of a connection found by enumeration; a known one keeps its handle.
  RasHandle remember(void* connection);
  // A dial about to start: the context gets a handle no connection and no other
  // kept dial has, and is kept until no notification can follow. The reference
  // stays valid while it is kept.
  RasDialContext& startDial(std::unique_ptr<RasDialContext> context);
  // The dial has started: its connection is known by the dial's handle.
  void dialed(RasHandle dial, void* connection);
  // The dial did not start; `released` when no connection of it is left, so no
  // notification can follow.
  void dialFailed(RasHandle dial, bool released);
  // The connection is hung up and gone. Forgetting a handle twice (two threads
  // hanging up one connection) is harmless.
  void forget(RasHandle handle);
  // Frees the contexts no notifier can call any more.
  void releaseFinishedDials();

  std::size_t connectionsKnown() const;
  std::size_t dialsKept() const;

 private:
  RasHandle freeHandle();  // with mutex_ held

  mutable std::mutex mutex_;
  std::map<RasHandle, void*> connections_;
  RasHandle nextHandle_ = 1;
  std::vector<std::unique_ptr<RasDialContext>> dials_;
};

}  // namespace zq
