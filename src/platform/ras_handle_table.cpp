/*
 * Maps small nonzero handles to the system's connection pointers, and keeps dial contexts
 * allocated while their notifier may still run, with every step under one mutex. startDial gives a
 * context a fresh handle, and dialed binds that handle to the started connection. dialFailed or
 * forget mark the context gone, and releaseFinishedDials frees each context that is finished or
 * gone. remember returns the existing handle when the same pointer is enumerated again.
 */
#include "platform/ras_handle_table.h"

#include <algorithm>

namespace zq {

// Each context still reachable by a notifier is released from its unique_ptr, not deleted, so a
// late notification does not touch freed memory.
RasHandleTable::~RasHandleTable() {
  std::lock_guard lock(mutex_);
  for (auto& dial : dials_) {
    if (!dial->finished.load() && !dial->gone) (void)dial.release();
  }
}

void* RasHandleTable::lookup(RasHandle handle) const {
  std::lock_guard lock(mutex_);
  const auto it = connections_.find(handle);
  return it == connections_.end() ? nullptr : it->second;
}

RasHandle RasHandleTable::freeHandle() {
  auto taken = [this](RasHandle h) {
    return h == 0 || connections_.count(h) != 0 ||
           std::any_of(dials_.begin(), dials_.end(), [h](const auto& dial) { return dial->handle == h; });
  };
  // Handles skip 0 and any value held by a connection or a kept dial, so even after the counter
  // wraps, no live handle is handed out twice.
  RasHandle handle = nextHandle_++;
  while (taken(handle)) handle = nextHandle_++;
  return handle;
}

RasHandle RasHandleTable::remember(void* connection) {
  std::lock_guard lock(mutex_);
  for (const auto& [handle, known] : connections_) {
    if (known == connection) return handle;
  }
  const RasHandle handle = freeHandle();
  connections_[handle] = connection;
  return handle;
}

RasDialContext& RasHandleTable::startDial(std::unique_ptr<RasDialContext> context) {
  std::lock_guard lock(mutex_);
  context->handle = freeHandle();
  dials_.push_back(std::move(context));
  return *dials_.back();
}

void RasHandleTable::dialed(RasHandle dial, void* connection) {
  std::lock_guard lock(mutex_);
  connections_[dial] = connection;
}

void RasHandleTable::dialFailed(RasHandle dial, bool released) {
  std::lock_guard lock(mutex_);
  for (auto& kept : dials_) {
    // Without `released` the context stays kept until its notifier sets finished.
    if (kept->handle == dial) kept->gone = released;
  }
}

void RasHandleTable::forget(RasHandle handle) {
  std::lock_guard lock(mutex_);
  connections_.erase(handle);
  for (auto& dial : dials_) {
    if (dial->handle == handle) dial->gone = true;
  }
}

void RasHandleTable::releaseFinishedDials() {
  std::lock_guard lock(mutex_);
  std::erase_if(dials_, [](const auto& dial) { return dial->finished.load() || dial->gone; });
}

std::size_t RasHandleTable::connectionsKnown() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

std::size_t RasHandleTable::dialsKept() const {
  std::lock_guard lock(mutex_);
  return dials_.size();
}

}  // namespace zq
