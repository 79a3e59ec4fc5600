/*
 * Runs worker threads that take tasks from one queue under one mutex. An adjuster thread wakes
 * every adjustEvery_ to join finished workers and to grow or shrink the pool. To shrink, it raises
 * retire_, and each woken worker that finds no task lowers it and leaves. Destruction sets
 * stopping_, drops queued tasks and joins every thread.
 */
#include "catalogue/echo_pool.h"

#include "platform/diag_log.h"

#include <algorithm>

namespace zq {

EchoPool::EchoPool(int minThreads, int maxThreads, std::chrono::milliseconds adjustEvery)
    : min_(std::max(1, minThreads)), max_(std::max(std::max(1, minThreads), maxThreads)), adjustEvery_(adjustEvery) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < min_; ++i) spawnLocked();
  adjuster_ = std::thread([this] { adjustLoop(); });
}

EchoPool::~EchoPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  work_.notify_all();
  adjustWake_.notify_all();
  adjuster_.join();
  for (auto& w : workers_) w.thread.join();
}

void EchoPool::spawnLocked() {
  workers_.emplace_back();
  Worker* w = &workers_.back();
  ++live_;
  // The worker gets a pointer into the std::list, whose elements stay in place while others are
  // added or erased.
  w->thread = std::thread([this, w] { run(w); });
}

void EchoPool::submit(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  work_.notify_one();
}

int EchoPool::threadCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

std::size_t EchoPool::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

void EchoPool::run(Worker* self) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    work_.wait(lock, [this] { return stopping_ || !tasks_.empty() || retire_ > 0; });
    --idle_;
    if (stopping_) break;
    if (tasks_.empty() && retire_ > 0) {
      --retire_;
      break;
    }
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    // A task that dies is not re-queued.
    guardStep("echo task", [&] { task(); });
    lock.lock();
  }
  --live_;
  // finished is set under the lock as the worker's last step, so the adjuster joins only threads
  // that have left the loop.
  self->finished = true;
}

void EchoPool::adjustLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    adjustWake_.wait_for(lock, adjustEvery_, [this] { return stopping_; });
    if (stopping_) break;
    // Join the threads that retired since the last round.
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->finished) {
        std::thread t = std::move(it->thread);
        it = workers_.erase(it);
        lock.unlock();
        t.join();
        lock.lock();
      } else {
        ++it;
      }
    }
    const int backlog = static_cast<int>(tasks_.size());
    if (backlog > 0 && idle_ == 0) {
      // The pool grows only when tasks wait and no thread is idle, by at most the backlog and
      // never past the maximum: 30 live, a maximum of 40 and 25 waiting add 10 threads.
      const int grow = std::min(backlog, max_ - live_);
      for (int i = 0; i < grow; ++i) spawnLocked();
    } else if (backlog == 0 && idle_ > 0 && live_ - retire_ > min_) {
      // Idle threads retire down to the minimum: 15 live, a minimum of 10 and 8 idle give retire_
      // = min(8, 5) = 5.
      retire_ = std::min(idle_, live_ - min_);
      work_.notify_all();
    }
  }
}

}  // namespace zq
