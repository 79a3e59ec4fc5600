#pragma once
// The batch test's thread pool `tp1`: between a minimum and a maximum number of
// threads, its size adjusted at a fixed period (grown while tasks wait and
// every thread is busy, shrunk back towards the minimum while threads idle).
// A task that throws is dropped, never re-queued.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace zq {

class EchoPool {
 public:
  EchoPool(int minThreads = 10, int maxThreads = 40,
           std::chrono::milliseconds adjustEvery = std::chrono::milliseconds(2000));
  ~EchoPool();  // drops waiting tasks, waits for running ones
  EchoPool(const EchoPool&) = delete;
  EchoPool& operator=(const EchoPool&) = delete;

  // Never blocks on running tasks.
  void submit(std::function<void()> task);

  int threadCount() const;
  std::size_t waiting() const;

 private:
  struct Worker {
    std::thread thread;
    bool finished = false;
  };
  void run(Worker* self);
  void adjustLoop();
  void spawnLocked();

  const int min_;
  const int max_;
  const std::chrono::milliseconds adjustEvery_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable adjustWake_;
  std::deque<std::function<void()>> tasks_;
  std::list<Worker> workers_;
  int idle_ = 0;
  int live_ = 0;
  int retire_ = 0;
  bool stopping_ = false;
  std::thread adjuster_;
};

}  // namespace zq
