#pragma once
// The user-interface thread's scheduler on the Qt event loop: single-shot
// QTimers for scheduled work, queued calls for work posted from other threads,
// processEvents for "process pending messages once". A blocking call runs on a
// worker thread while the event loop goes on without user input and socket
// events: windows repaint, the scheduler holds its timers and posted work, and a
// request to close a window waits, all until the call returns.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

#include "platform/scheduler.h"

class QTimer;
class QWidget;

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
  void runBlocking(const std::function<void()>& call) override;
  bool blocking() const override { return blocking_; }

 protected:
  // While a blocking call waits: closing a window is held until it returns.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fire(Token token);
  void releaseHeld();

  QElapsedTimer clock_;
  std::int64_t base_ = 0;
  Token next_ = 1;
  struct Entry {
    QTimer* timer;
    std::function<void()> fn;
  };
  std::map<Token, Entry> entries_;
  bool terminating_ = false;
  bool blocking_ = false;
  // Held while a blocking call waits, run after it in this order.
  std::vector<std::function<void()>> heldPosts_;
  std::vector<Token> heldTicks_;
  std::vector<QPointer<QWidget>> heldCloses_;
};

}  // namespace zq
