#pragma once
// The user-interface thread's scheduler on the Qt event loop: single-shot
// QTimers for scheduled work, queued calls for work posted from other threads,
// processEvents for "process pending messages once".
#include <QElapsedTimer>
#include <QObject>
#include <map>

#include "platform/scheduler.h"

class QTimer;

namespace zq {

class QtScheduler : public QObject, public Scheduler {
  Q_OBJECT
 public:
  // Create on the user-interface thread after the QApplication.
  explicit QtScheduler(QObject* parent = nullptr);
  ~QtScheduler() override;

  std::int64_t nowMs() override;
  std::int64_t localTimeMs() override;
  Token schedule(std::int64_t dueMs, std::function<void()> fn) override;
  void cancel(Token token) override;
  void post(std::function<void()> fn) override;
  void processMessages() override;
  void waitForWork(std::int64_t untilMs) override;
  bool terminating() const override { return terminating_; }

 private:
  void fire(Token token);

  QElapsedTimer clock_;
  std::int64_t base_ = 0;
  Token next_ = 1;
  struct Entry {
    QTimer* timer;
    std::function<void()> fn;
  };
  std::map<Token, Entry> entries_;
  bool terminating_ = false;
};

}  // namespace zq
