#pragma once
// Keeps the local network lock in force through the changes the system makes
// by itself (a default route put back by a DHCP renewal, an adapter coming
// up, a move to another network, a resume), and looks at the dial-up link at
// once after a resume, or after the display comes on again (a computer that
// sleeps in S0 may send no resume). The system's notifications arrive on any
// thread: they are posted to the user-interface thread, a burst of network
// changes as one look, and run between the program's steps like any other
// message. Where the system gives no network notifications, the table is
// looked at every 2 s while the lock is in force. With the lock off nothing is
// touched. What the lock did is a passing notice on the status line.
#include <atomic>
#include <functional>
#include <memory>

#include "app/status_notice.h"
#include "connection/connection.h"
#include "core/app_context.h"
#include "netconfig/network_session.h"
#include "platform/scheduler.h"
#include "platform/system_events.h"

namespace zq {

class NetworkWatch {
 public:
  // `connection`: the connection once the dialer exists, else null.
  NetworkWatch(AppContext& ctx, NetworkSession& network, std::function<Connection*()> connection);
  ~NetworkWatch();
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;

  // Subscribes to the system's events (or starts the poll); stop() ends it.
  void start();
  void stop();

  // The look at the network, on the user-interface thread.
  void lookAtNetwork();
  // The handlers of the posted events.
  void onSystemEvent(SystemEvent event);

  static constexpr int kPollIntervalMs = 2000;
  // A look asked for while a dial is under way waits this long for its end:
  // the link's own default route may be there before the dialer knows its
  // address.
  static constexpr int kDialRetryMs = 500;

 private:
  void notified(SystemEvent event);  // any thread
  bool dialUnderWay();

  AppContext& ctx_;
  NetworkSession& network_;
  std::function<Connection*()> connection_;
  Timer pollTimer_;
  Timer dialRetryTimer_;
  StatusNotice notice_;  // what the lock did, over the connection's state for a few seconds
  bool subscribed_ = false;
  // Set while a network look is posted and has not run: later notifications join it.
  std::shared_ptr<std::atomic<bool>> lookPosted_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zq
