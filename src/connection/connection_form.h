#pragma once
// The main window's connection handlers: the connect sequence and its variant,
// the dial monitors, the traffic display, the disconnect and hang-up, and the
// online status reports. The main window binds its buttons, menu items and
// timers to these methods; the constructor binds the timers it drives.
#include <cstdint>
#include <functional>
#include <string>

#include "core/app_context.h"
#include "catalogue/line_list.h"
#include "connection/connection_requests.h"
#include "connection/connection_session.h"
#include "connection/connection_steps.h"
#include "connection/credentials.h"
#include "connection/ras_components.h"
#include "netconfig/network_notices.h"

namespace zq {

class ConnectionForm {
 public:
  ConnectionForm(AppContext& ctx, LineList& lines, RasComponents& ras, ConnectionRequests& requests,
                 ConnectionSteps& steps);
  ConnectionForm(const ConnectionForm&) = delete;
  ConnectionForm& operator=(const ConnectionForm&) = delete;

  // Connect sequence (button "启动连接", tray trayConnectItem, line menu lineConnectItem, Enter, redial).
  void onConnectButtonClick();
  // The variant the line changes use: no cleanup, no expiry check, the
  // auto-change timer left alone.
  void dialForLineChange();

  // Dial monitors.
  void onDialProgressTick();
  void onDialCheckTick();
  void onDropWatchTick();
  // Traffic and online-time display.
  void onTrafficTick();

  // Disconnect sequence, its variant (auto-change timer kept), the hang-up.
  void onDisconnectButtonClick();
  void hangUpForLineChange();
  void hangUpEntry();

  // Online status reports.
  void onFirstStatusReportTick();
  void onSecondStatusReportTick();
  void onStatusReportTick();

  ConnectionSession& session() { return conn_; }
  const ConnectionSession& session() const { return conn_; }

  // Lock / unlock of the connection controls.
  void lockControls();
  void unlockControls();

  // The traffic display text at this moment.
  std::string trafficText() const;

 private:
  enum class ReportResult { NotConnected, Failed, Sent };

  void connectSequence(bool variant);
  void endWithoutDial();
  bool resolveCredentials(const std::string& serverAddress, const std::string& markNum);
  void successActions();
  // Status line and balloon: the connection is up without all it should have.
  void tellConnectedShortfall(const ConnectedShortfall& shortfall);
  void failureActions();
  void lineChangeAfterFailure();
  void disconnectSequence(bool stopAutochange);
  ReportResult sendStatusReport();
  std::int64_t onlineTimeMs() const;
  bool dialerSeesConnected();
  void setStatus(const std::string& text, bool red);
  void setConnectionControls(bool enabled);

  AppContext& ctx_;
  LineList& lines_;
  RasComponents& ras_;
  ConnectionRequests& requests_;
  ConnectionSteps& steps_;
  ConnectionSession conn_;
};

// "Error:" text of a failed dial's RAS code.
std::string dialErrorText(int code, const Texts& texts);
// "Data:" S "KB/" R "KB  Time:" hh:nn:ss (hours wrap after 24).
std::string formatTraffic(std::uint32_t sent, std::uint32_t received, std::int64_t onlineMs, const Texts& texts);
// Interval of a timer from a count of seconds; nullopt when not a number.
// Negative counts give 0 (the timer never ticks); huge ones are capped.
std::optional<int> secondsToInterval(const std::string& seconds, int addSeconds = 0);
// Period of the status reports from reportInterval: nullopt (keep the timer's
// default period) when not a number or negative; at least 1000 ms otherwise, 0 stays 0.
std::optional<int> reportPeriod(const std::string& reportInterval);

}  // namespace zq
