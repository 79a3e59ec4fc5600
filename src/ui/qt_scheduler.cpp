#include "ui/qt_scheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace zq {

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
  std::function<void()> fn = std::move(it->second.fn);
  it->second.timer->deleteLater();
  entries_.erase(it);
  if (fn) fn();
}

void QtScheduler::post(std::function<void()> fn) {
  QMetaObject::invokeMethod(this, [fn = std::move(fn)] { if (fn) fn(); }, Qt::QueuedConnection);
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
