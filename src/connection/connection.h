#pragma once
// The VPN connection of the main window as one state machine: the connect
// sequence and the line change's dial, the dial monitors, the traffic display,
// the online status reports, the drop and the redial, the disconnect and the
// hang-up. It owns its timers and the connection session, reports each change
// of state to one listener (the program maps states to the window's
// controls), and asks the network session for the network changes of each
// moment. Its steps run in the program's order: waits and requests inside them
// let pending clicks and ticks run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/line_list.h"
#include "connection/connection_requests.h"
#include "connection/connection_session.h"
#include "connection/credentials.h"
#include "connection/line_resolution.h"
#include "connection/ras_components.h"
#include "core/app_context.h"
#include "core/options_check.h"
#include "netconfig/network_notices.h"
#include "netconfig/network_session.h"

namespace zq {

//   Idle ──connect──▶ Preparing ──dial started──▶ Dialling ──up──▶ Connected
//    ▲                   │  (no line / no dial)       │ (failed)       │ (drop)
//    └───────────────────┴────────────────────────────┘                ▼
//    ▲                                                              Dropped ──redial──▶ Preparing
//    └── Disconnecting ◀── disconnect, line change, the service's order (any state)
enum class ConnectionState { Idle, Preparing, Dialling, Connected, Dropped, Disconnecting };
std::string_view nameOf(ConnectionState state);

class ConnectionStateListener {
 public:
  virtual ~ConnectionStateListener() = default;
  // Each change, also a state entered again (a drop seen once more).
  virtual void onConnectionStateChange(ConnectionState from, ConnectionState to) = 0;
};

// After this many redials the drop monitor stops until the client restarts.
inline constexpr int kRedialCap = 1000;

// The connection's timers, all off at creation, with their default intervals.
struct ConnectionTimers {
  explicit ConnectionTimers(Scheduler& s)
      : dialProgressTimer(s, 1000), dialCheckTimer(s, 14000), dropWatchTimer(s, 20000), trafficTimer(s, 4000),
        firstStatusReportTimer(s, 4000), secondStatusReportTimer(s, 16000), statusReportTimer(s, 218000) {}
  Timer dialProgressTimer, dialCheckTimer, dropWatchTimer, trafficTimer, firstStatusReportTimer,
      secondStatusReportTimer, statusReportTimer;
};

// What the connection asks of the program's other parts.
struct ConnectionHooks {
  OptionsStore options;                    // storing the option controls, the hotkey
  std::function<void()> cleanBrowser;      // the browser cleanup; throws when it fails
  std::function<bool()> l2tpCheck;         // false: no L2TP here, dial mode one
  std::function<void()> autoChangeTick;    // one automatic line change
};

// Which dial the connect sequence makes.
enum class DialKind {
  UserConnect,  // the connect button, the tray and line menus, Enter: ends an earlier drop's watch
  Redial,       // the drop watch's redial: as the user's connect, the drop watch kept running
  LineChange,   // a line change's dial: no cleanup, no expiry check, the auto-change timer left alone
};

class Connection {
 public:
  Connection(AppContext& ctx, LineList& lines, RasComponents& ras, ConnectionRequests& requests,
             NetworkSession& network, ConnectionHooks hooks, ConnectionStateListener* listener = nullptr);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  ConnectionState state() const { return state_; }
  // The connection is up (and stays so for the others until a disconnect
  // that started from it has handed the controls back).
  bool vpnConnected() const;
  // What the status line said when the line connected: "连接成功", or what
  // the connection could not do, or that IPv6 beside the tunnel is blocked.
  const std::string& connectedStatusText() const { return connectedStatus_; }

  // Connect sequence (button "启动连接", tray trayConnectItem, line menu lineConnectItem, Enter).
  void onConnectButtonClick() { connectSequence(DialKind::UserConnect); }
  void dialForLineChange() { connectSequence(DialKind::LineChange); }

  // Dial monitors.
  void onDialProgressTick();
  void onDialCheckTick();
  void onDropWatchTick();
  // Turns the drop monitor on unless the redial cap has been reached.
  void watchForDrops();
  // The computer resumed from sleep: the dial-up link is looked at now, not
  // at the drop watch's next tick, and a link that is gone takes the drop path.
  void checkLinkAfterResume();
  // Traffic and online-time display.
  void onTrafficTick();

  // Disconnect sequence, the line change's (auto-change timer kept), the hang-up.
  void onDisconnectButtonClick() { disconnectSequence(true); }
  void hangUpForLineChange() { disconnectSequence(false); }
  void hangUpEntry();

  // Online status reports.
  void onFirstStatusReportTick();
  void onSecondStatusReportTick();
  void onStatusReportTick();

  ConnectionSession& session() { return conn_; }
  const ConnectionSession& session() const { return conn_; }
  ConnectionTimers& timers() { return timers_; }

  // The traffic display text at this moment.
  std::string trafficText() const;

 private:
  enum class ReportResult { NotConnected, Failed, Sent };
  // How a connect attempt ends before its dial runs.
  enum class EarlyEnd {
    BeforeAnything,  // nothing changed yet (options, cleanup, no line chosen)
    ControlsLocked,  // the line's entry cannot be read: the controls stay locked
    WithoutDial,     // controls back, nothing left ticking
    Disconnect,      // the whole disconnect sequence
    DisconnectServiceBusy,  // the line query had no answer: the disconnect, then why
  };

  void connectSequence(DialKind kind);
  // The steps of a connect attempt, in their order; each but the last may end it early.
  std::optional<EarlyEnd> prepareAndDial(DialKind kind);
  std::optional<EarlyEnd> checkBeforeConnect(DialKind kind);  // options, cleanup, line, expiry
  std::optional<EarlyEnd> chooseServer(std::optional<ResolvedLine>& line);
  void prepareNetwork(const std::string& server);  // the direct route, the local network lock
  std::optional<EarlyEnd> dialLine(const ResolvedLine& line);
  void startMonitors(DialKind kind);
  void endEarly(EarlyEnd end);
  std::optional<EarlyEnd> resolveCredentials(const std::string& serverAddress, const std::string& markNum);
  void successActions();
  std::string connectedStatus_;  // the status line as the last connect left it
  void tellConnectedShortfall(const ConnectedShortfall& shortfall);
  void failureActions(ConnectionState next);
  void lineChangeAfterFailure();
  void disconnectSequence(bool stopAutochange);
  // The service said the account may not stay online: the disconnect, then its notice.
  void endOrderedByService(StatusMarker marker);
  ReportResult sendStatusReport();
  std::int64_t onlineTimeMs() const;
  bool dialerSeesConnected();
  void setStatus(const std::string& text, bool red);
  void enter(ConnectionState next);

  AppContext& ctx_;
  LineList& lines_;
  RasComponents& ras_;
  ConnectionRequests& requests_;
  NetworkSession& network_;
  ConnectionHooks hooks_;
  ConnectionStateListener* listener_;
  ConnectionSession conn_;
  ConnectionTimers timers_;
  ConnectionState state_ = ConnectionState::Idle;
  bool disconnectingFromConnected_ = false;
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
