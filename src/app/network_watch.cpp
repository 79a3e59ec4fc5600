#include "app/network_watch.h"

#include "netconfig/network_notices.h"
#include "platform/diag_log.h"

namespace zq {

NetworkWatch::NetworkWatch(AppContext& ctx, NetworkSession& network, std::function<Connection*()> connection)
    : ctx_(ctx),
      network_(network),
      connection_(std::move(connection)),
      pollTimer_(ctx.scheduler, kPollIntervalMs),
      dialRetryTimer_(ctx.scheduler, kDialRetryMs),
      notice_(ctx.scheduler, ctx.main.statusLabel) {
  pollTimer_.setOnTimer([this] {
    if (network_.lockInForce() || network_.ipv6BlockInForce()) lookAtNetwork();
  });
  dialRetryTimer_.setOnTimer([this] {
    dialRetryTimer_.setEnabled(false);
    lookAtNetwork();
  });
}

NetworkWatch::~NetworkWatch() {
  stop();
  *alive_ = false;
}

void NetworkWatch::start() {
  if (subscribed_ || pollTimer_.enabled()) return;
  SystemEvents* events = ctx_.platform.systemEvents;
  SystemEventSupport support;
  if (!events) {
    support.missing = "the platform has no system events";
  } else {
    guardStep("network watch: subscribing", [&] {
      support = events->subscribe([this](SystemEvent event) { notified(event); });
      subscribed_ = true;
    });
  }
  if (!support.powerEvents) logWarn("network watch: no power events (" + support.missing + ")");
  else if (!support.displayEvents)
    logWarn("network watch: no display events; a sleep in S0 without a resume is found by the drop watch only (" +
            support.missing + ")");
  if (support.networkChanges) {
    logInfo("network watch: the system reports network changes");
  } else {
    logWarn("network watch: no network notifications (" + support.missing + "); the table is looked at every " +
            std::to_string(kPollIntervalMs / 1000) + " s while the lock is on");
    pollTimer_.setEnabled(true);
  }
}

void NetworkWatch::stop() {
  pollTimer_.setEnabled(false);
  dialRetryTimer_.setEnabled(false);
  if (!subscribed_) return;
  subscribed_ = false;
  guardStep("network watch: unsubscribing", [&] { ctx_.platform.systemEvents->unsubscribe(); });
}

void NetworkWatch::notified(SystemEvent event) {
  std::weak_ptr<bool> alive = alive_;
  if (event == SystemEvent::NetworkChanged) {
    // One look for a burst: the look reads the table as it is when it runs.
    if (lookPosted_->exchange(true)) return;
    std::shared_ptr<std::atomic<bool>> posted = lookPosted_;
    ctx_.scheduler.post([this, alive, posted] {
      posted->store(false);
      if (auto a = alive.lock(); a && *a) onSystemEvent(SystemEvent::NetworkChanged);
    });
    return;
  }
  ctx_.scheduler.post([this, alive, event] {
    if (auto a = alive.lock(); a && *a) onSystemEvent(event);
  });
}

bool NetworkWatch::dialUnderWay() {
  Connection* c = connection_ ? connection_() : nullptr;
  return c && (c->state() == ConnectionState::Preparing || c->state() == ConnectionState::Dialling);
}

void NetworkWatch::lookAtNetwork() {
  if (!network_.lockInForce() && !network_.ipv6BlockInForce()) return;
  if (dialUnderWay()) {
    dialRetryTimer_.setEnabled(true);
    return;
  }
  LockRepair repair;
  if (!guardStep("network watch: holding the lock", [&] { repair = network_.holdLock(); })) return;
  const std::string status = lockHeldText(repair, ctx_.texts);
  if (status.empty()) return;
  logInfo("network watch: " + status);
  notice_.show(status);
}

void NetworkWatch::onSystemEvent(SystemEvent event) {
  switch (event) {
    case SystemEvent::NetworkChanged:
      lookAtNetwork();
      return;
    case SystemEvent::Suspending:
      // Nothing changes before sleep: the resume looks at everything.
      logInfo("system: going to sleep");
      return;
    case SystemEvent::Resumed:
    case SystemEvent::DisplayOn:
      // A computer that sleeps in S0 may send no resume: the display coming
      // on after being off is looked at as one.
      logInfo(event == SystemEvent::Resumed ? "system: resumed" : "system: the display came on");
      // The network first (the server's host route on the gateway the
      // computer has now), then the link, whose drop path may redial.
      lookAtNetwork();
      if (Connection* c = connection_ ? connection_() : nullptr) c->checkLinkAfterResume();
      return;
    case SystemEvent::DisplayOff:
      // As before a sleep: the display coming on looks at everything.
      logInfo("system: the display went off");
      return;
    case SystemEvent::ClockChanged:
      // Timers run on the tick count: a new wall clock moves none of them.
      logInfo("system: the clock was set");
      return;
  }
}

}  // namespace zq
