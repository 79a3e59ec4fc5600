#include "ui/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace zq {

namespace {

// A blocking call shorter than this never shows the busy cursor.
constexpr int kBusyCursorAfterMs = 100;

}  // namespace

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {
  clock_.start();
  // A tick count that does not start at zero, as the system's does not.
  base_ = 1'000'000;
  if (auto* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { terminating_ = true; });
}

QtScheduler::~QtScheduler() {
  for (auto& [token, entry] : entries_) delete entry.timer;
}

std::int64_t QtScheduler::nowMs() { return base_ + clock_.elapsed(); }

std::int64_t QtScheduler::localTimeMs() {
  const QDateTime now = QDateTime::currentDateTime();
  return now.toMSecsSinceEpoch() + std::int64_t(now.offsetFromUtc()) * 1000;
}

Scheduler::Token QtScheduler::schedule(std::int64_t dueMs, std::function<void()> fn) {
  const Token token = next_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, token] { fire(token); });
  entries_.emplace(token, Entry{timer, std::move(fn)});
  const std::int64_t wait = dueMs - nowMs();
  timer->start(static_cast<int>(std::clamp<std::int64_t>(wait, 0, std::numeric_limits<int>::max())));
  return token;
}

void QtScheduler::cancel(Token token) {
  auto it = entries_.find(token);
  if (it == entries_.end()) return;
  it->second.timer->stop();
  it->second.timer->deleteLater();
  entries_.erase(it);
}

void QtScheduler::fire(Token token) {
  auto it = entries_.find(token);
  if (it == entries_.end()) return;
  if (blocking_) {
    heldTicks_.push_back(token);  // the entry stays, so cancelling it still works
    return;
  }
  std::function<void()> fn = std::move(it->second.fn);
  it->second.timer->deleteLater();
  entries_.erase(it);
  if (fn) fn();
}

void QtScheduler::post(std::function<void()> fn) {
  QMetaObject::invokeMethod(
      this,
      [this, fn = std::move(fn)] {
        if (blocking_) heldPosts_.push_back(fn);
        else if (fn) fn();
      },
      Qt::QueuedConnection);
}

void QtScheduler::runBlocking(const std::function<void()>& call) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
  if (blocking_ || QThread::currentThread() != thread() || !dispatcher) {
    call();
    return;
  }
  blocking_ = true;
  std::atomic<bool> done{false};
  BlockingCallThread worker(call, [&done, dispatcher] {
    done.store(true);
    dispatcher->wakeUp();
  });

  // The loop goes on without user input and socket events (they wait in their
  // queues); the scheduler holds its own timers and posted work, this filter
  // holds window closes. Paint, expose and the window system's other messages
  // are handled as usual.
  QCoreApplication* app = QCoreApplication::instance();
  if (app) app->installEventFilter(this);
  bool busy = false;
  QTimer busyCursor;
  busyCursor.setSingleShot(true);
  connect(&busyCursor, &QTimer::timeout, this, [&busy] {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    busy = true;
  });
  busyCursor.start(kBusyCursorAfterMs);
  while (!done.load())
    dispatcher->processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                              QEventLoop::WaitForMoreEvents);
  busyCursor.stop();
  if (busy) QGuiApplication::restoreOverrideCursor();
  if (app) app->removeEventFilter(this);
  blocking_ = false;
  releaseHeld();
  worker.join();
}

bool QtScheduler::eventFilter(QObject* watched, QEvent* event) {
  if (blocking_ && event->type() == QEvent::Close && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->isWindow()) {
    heldCloses_.emplace_back(static_cast<QWidget*>(watched));
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void QtScheduler::releaseHeld() {
  // Queued behind what is already waiting, in the order a blocked thread would
  // meet them: posted work, then input (the closes), then timer ticks. Each
  // passes the hold again when it runs, in case another blocking call waits then.
  std::vector<std::function<void()>> posts;
  posts.swap(heldPosts_);
  for (auto& fn : posts) post(std::move(fn));
  std::vector<QPointer<QWidget>> closes;
  closes.swap(heldCloses_);
  for (const QPointer<QWidget>& window : closes)
    QMetaObject::invokeMethod(
        this, [window] { if (window) window->close(); }, Qt::QueuedConnection);
  std::vector<Token> ticks;
  ticks.swap(heldTicks_);
  for (Token token : ticks) QMetaObject::invokeMethod(this, [this, token] { fire(token); }, Qt::QueuedConnection);
}

void QtScheduler::processMessages() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  dispatcher->processEvents(QEventLoop::AllEvents);
}

void QtScheduler::waitForWork(std::int64_t untilMs) {
  // Timers and posted work arrive as events; a short sleep keeps a waiting loop
  // from spinning a core without delaying them noticeably.
  const std::int64_t left = untilMs - nowMs();
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left < 1 ? left : 1));
}

}  // namespace zq
