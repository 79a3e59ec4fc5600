/*
 * Runs one VPN dial-up connection from the connect button to the hang-up, and keeps the state that
 * the rest of the client reads through vpnConnected and the listener. connectSequence runs its
 * steps in a fixed order: checks, server choice, network preparation, phonebook entry and dial,
 * then the monitors. Any step may stop the sequence with an EarlyEnd, and endEarly maps each one
 * to its own cleanup. After the dial, timers take over: the dial progress and dial check ticks
 * decide between success and failure, and the drop watch redials a lost link. Traffic and status
 * report ticks then run until disconnectSequence releases everything. conn_ holds the handle,
 * entry name, unique id, redial count and credential kind that these methods share.
 */
#include "connection/connection.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/convert.h"
#include "core/options_check.h"
#include "connection/line_resolution.h"
#include "connection/phonebook_entry.h"
#include "platform/diag_log.h"
#include "service/digests.h"
#include "service/scramble.h"

namespace zq {

// The final "?" is reached only for a value outside the listed enumerators.
std::string_view nameOf(ConnectionState state) {
  switch (state) {
    case ConnectionState::Idle: return "idle";
    case ConnectionState::Preparing: return "preparing";
    case ConnectionState::Dialling: return "dialling";
    case ConnectionState::Connected: return "connected";
    case ConnectionState::Dropped: return "dropped";
    case ConnectionState::Disconnecting: return "disconnecting";
  }
  return "?";
}

namespace {

// Returns the hook itself so the caller can invoke it in the same expression. An empty hook throws
// logic_error, which is caught only where the call sits inside guardStep.
template <typename Hook>
const Hook& required(const Hook& hook, const char* what) {
  if (!hook) throw std::logic_error(std::string("the connection has no step for ") + what);
  return hook;
}

}  // namespace

// Each tick goes through runHandler with the dialogs, so an exception thrown by any handler is
// dealt with there and never reaches the scheduler. The member pointer is captured by value for
// each timer.
Connection::Connection(AppContext& ctx, LineList& lines, RasComponents& ras, ConnectionRequests& requests,
                       NetworkSession& network, ConnectionHooks hooks, ConnectionStateListener* listener)
    : ctx_(ctx),
      lines_(lines),
      ras_(ras),
      requests_(requests),
      network_(network),
      hooks_(std::move(hooks)),
      listener_(listener),
      timers_(ctx.scheduler) {
  auto bind = [this](Timer& timer, void (Connection::*handler)()) {
    timer.setOnTimer([this, handler] { runHandler(ctx_.dialogs, [this, handler] { (this->*handler)(); }); });
  };
  bind(timers_.dialProgressTimer, &Connection::onDialProgressTick);
  bind(timers_.dialCheckTimer, &Connection::onDialCheckTick);
  bind(timers_.dropWatchTimer, &Connection::onDropWatchTick);
  bind(timers_.trafficTimer, &Connection::onTrafficTick);
  bind(timers_.firstStatusReportTimer, &Connection::onFirstStatusReportTick);
  bind(timers_.secondStatusReportTimer, &Connection::onSecondStatusReportTick);
  bind(timers_.statusReportTimer, &Connection::onStatusReportTick);
}

// Stays true through a disconnect that began from Connected, so listeners see the VPN as up until
// the hang-up is done.
bool Connection::vpnConnected() const {
  return state_ == ConnectionState::Connected ||
         (state_ == ConnectionState::Disconnecting && disconnectingFromConnected_);
}

// disconnectingFromConnected_ must be read before state_ changes, because vpnConnected looks at
// the old state. The listener is told on every call, even when from equals next, but the log is
// written only on a real change.
void Connection::enter(ConnectionState next) {
  const ConnectionState from = state_;
  if (next == ConnectionState::Disconnecting) disconnectingFromConnected_ = vpnConnected();
  state_ = next;
  if (from != next) logInfo(std::string("connection: ") + std::string(nameOf(from)) + " -> " + std::string(nameOf(next)));
  if (listener_) listener_->onConnectionStateChange(from, next);
}

// With red false the label keeps whatever colour it had before; only the text changes.
void Connection::setStatus(const std::string& text, bool red) {
  if (red) ctx_.main.statusLabel.setColor(kRed);
  ctx_.main.statusLabel.setText(text);
}

// ---------------------------------------------------------------- helpers

std::optional<int> secondsToInterval(const std::string& seconds, int addSeconds) {
  // Works in 64 bits so that adding and multiplying cannot overflow int. Example: "30" with
  // addSeconds 10 gives 40 s, so 40000 ms. A sum of zero or less gives 0, a result past INT_MAX is
  // clamped to it, and a non-number gives nullopt.
  if (!isInteger(seconds)) return std::nullopt;
  std::int64_t s = static_cast<std::int64_t>(strToInt(seconds)) + addSeconds;
  if (s <= 0) return 0;
  std::int64_t ms = s * 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// The text is already in milliseconds. Examples: "500" becomes the floor of 1000, "2500" stays
// 2500, "0" gives 0, and "-5" or a non-number gives nullopt, which leaves the timer's interval
// unchanged.
std::optional<int> reportPeriod(const std::string& reportInterval) {
  if (!isInteger(reportInterval)) return std::nullopt;
  int ms = strToInt(reportInterval);
  if (ms < 0) return std::nullopt;
  if (ms == 0) return 0;
  return ms < 1000 ? 1000 : ms;
}

// Codes 619 and 800 share one reason text, as do 633 and 756. Every other code gets the generic
// text. For example, 691 yields the prefix, then "691 ", then its reason.
std::string dialErrorText(int code, const Texts& t) {
  std::string reason;
  switch (code) {
    case 930: reason = t.text("connection.error930"); break;
    case 691: reason = t.text("connection.error691"); break;
    case 619:
    case 800:
      reason = t.text("connection.error619");
      break;
    case 633:
    case 756:
      reason = t.text("connection.error633");
      break;
    default: reason = t.text("connection.errorOther");
  }
  return t.text("connection.errorPrefix") + std::to_string(code) + " " + reason;
}

// Bytes become KB by dividing by 1000 and rounding: 1500 bytes shows as "2KB". The hours wrap at
// 24: 90061000 ms is 90061 s, which shows as "01:01:01". A negative time shows as "00:00:00".
std::string formatTraffic(std::uint32_t sent, std::uint32_t received, std::int64_t onlineMs, const Texts& t) {
  auto kb = [](std::uint32_t bytes) { return std::to_string(std::llround(bytes * 0.001)); };
  if (onlineMs < 0) onlineMs = 0;
  std::int64_t secs = onlineMs / 1000;
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", static_cast<int>(secs / 3600 % 24), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return t.text("connection.trafficData") + kb(sent) + "KB/" + kb(received) + "KB" + t.text("connection.trafficTime") + hms;
}

// conn_.connectTime is set when the monitors start, so this counts from the start of the dial, not
// from the moment the link came up.
std::int64_t Connection::onlineTimeMs() const { return ctx_.scheduler.nowMs() - conn_.connectTime; }

std::string Connection::trafficText() const {
  return formatTraffic(ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs(), ctx_.texts);
}

// Either signal is enough here. The drop watch is stricter and needs both.
bool Connection::dialerSeesConnected() {
  return ras_.dialer.connectState() == kRasConnected || ras_.dialer.getMessText() == kConnectedOnline;
}

// ---------------------------------------------------------------- connect

void Connection::connectSequence(DialKind kind) {
  // Only a failed step reaches endEarly; a dial that started leaves the rest to the timers.
  if (auto end = prepareAndDial(kind)) endEarly(*end);
}

// The order matters: the checks come before any state change, which is why BeforeAnything needs no
// cleanup. Leftovers are hung up before a new server is chosen, and the network is prepared before
// the entry is dialled.
std::optional<Connection::EarlyEnd> Connection::prepareAndDial(DialKind kind) {
  if (auto end = checkBeforeConnect(kind)) return end;
  // A new connect ends the drop watch of an earlier drop (the success actions
  // start it again); the drop watch's own redial keeps it, to retry a failure.
  if (kind != DialKind::Redial) timers_.dropWatchTimer.setEnabled(false);
  // Lock the controls and hang up what is left of an earlier connection.
  enter(ConnectionState::Preparing);
  hangUpEntry();
  std::optional<ResolvedLine> line;
  if (auto end = chooseServer(line)) return end;
  // line is always set here, because chooseServer returns nullopt only after resolveLine has
  // filled it.
  prepareNetwork(line->serverAddress);
  if (auto end = dialLine(*line)) return end;
  // Reached only when the dial call itself succeeded; success or failure of the link is decided
  // later by the ticks.
  startMonitors(kind);
  return std::nullopt;
}

// A LineChange dial skips the browser cleanup and the expiry check; it still checks and saves the
// options and needs a line.
std::optional<Connection::EarlyEnd> Connection::checkBeforeConnect(DialKind kind) {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  OptionFlags& o = ctx_.options;
  const bool userConnect = kind != DialKind::LineChange;

  // The options first: their rules, then storing them (a non-number interval throws).
  if (auto failed = checkOptions(m, t)) {
    ctx_.dialogs.warning(*failed);
    return EarlyEnd::BeforeAnything;
  }
  // A false return also means BeforeAnything: the state is still as it was, so nothing has to be
  // undone.
  if (!saveOptions(m, t, ctx_.dialogs, o, hooks_.options)) return EarlyEnd::BeforeAnything;

  // The browser cleanup the user asked for; when it fails nothing is dialled.
  if (userConnect && o.on(o.cleanIeFlag)) {
    setStatus(t.text("connection.cleaningBrowser"), true);
    if (!guardStep("connect: cleaning the browser cache", [&] { required(hooks_.cleanBrowser, "the browser cleanup")(); }))
      return EarlyEnd::BeforeAnything;
  }

  // Nothing to dial without a line; an expired account may not connect.
  lines_.currentNode = lines_.focused();
  // A line box holding only spaces counts as empty.
  if (trim(m.lineBox.text()).empty()) {
    m.lineBox.setFocus();
    return EarlyEnd::BeforeAnything;
  }
  if (userConnect && ctx_.session.accountExpired) {
    ctx_.dialogs.message(ctx_.texts.text("connection.accountExpired"));
    // Disconnect makes endEarly run onDisconnectButtonClick, the full disconnect path.
    return EarlyEnd::Disconnect;
  }
  return std::nullopt;
}

// Fills the out parameter on success. An empty catalogue value ends with ControlsLocked, which
// endEarly leaves alone, so the state stays Preparing.
std::optional<Connection::EarlyEnd> Connection::chooseServer(std::optional<ResolvedLine>& line) {
  const MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  // A bad mode or protocol number throws and leaves the controls locked.
  const std::string value = ctx_.session.lineCatalogue.value(m.areaBox.text(), m.lineBox.text());
  if (value.empty()) {
    ctx_.dialogs.message(t.text("connection.controlsLocked"));
    return EarlyEnd::ControlsLocked;
  }
  const DeploymentSettings& deployment = ctx_.deployment;
  auto decode = [&deployment](const std::string& text) { return decodeLineAddress(text, deployment); };
  // nullopt from resolveLine means no usable server was found for the chosen value; the state is
  // then returned to Idle through WithoutDial.
  line = resolveLine(value, ctx_.session.lineCatalogue, decode, ctx_.random);
  if (!line) {
    ctx_.dialogs.message(t.text("connection.smartLineEmpty"));
    return EarlyEnd::WithoutDial;
  }
  return std::nullopt;
}

void Connection::prepareNetwork(const std::string& server) {
  MainControls& m = ctx_.main;
  const OptionFlags& o = ctx_.options;
  // Their failures never stop the dial. IPv6 first: the lines carry IPv4
  // only, and nothing may leave beside the tunnel once it is up.
  guardStep("connect: IPv6 block", [&] { network_.blockIpv6(); });
  guardStep("connect: global route", [&] { network_.installGlobalRoute(m.routeTypeBox.itemIndex() == 0); });
  guardStep("connect: local network lock", [&] {
    // The server is captured by value, so the lookup stays valid whenever applyLocalLock calls it.
    network_.applyLocalLock(o.on(o.stopLocalFlag), [this, server] { return network_.lookupHost(server); });
  });
}

std::optional<Connection::EarlyEnd> Connection::dialLine(const ResolvedLine& line) {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  const std::string& server = line.serverAddress;

  // Tell the user the dial is starting.
  m.dialStatusBar.setPanel(0, t.text("connection.connectingPanel"));
  setStatus(t.text("connection.connectingStatus"), false);
  m.connectedLineLabel.setText(t.text("connection.connectedLinePrefix") + m.lineBox.text());

  // The phonebook entry starts from the defaults.
  PhonebookEntryEditor& editor = ras_.editor;
  editor.pppDefault();
  editor.phonebookLocation = 1;

  // The L2TP check, for the lines that dial over L2TP.
  bool l2tpUnavailable = false;
  // The check runs for status "3" whatever radio is chosen, and for status "1" only with the L2TP
  // radio on. A missing hook throws out of the whole sequence.
  if ((m.l2tpRadio.checked() && line.l2tpStatus == "1") || line.l2tpStatus == "3")
    l2tpUnavailable = !required(hooks_.l2tpCheck, "the L2TP check")();

  // Device, fixed properties, credentials.
  const bool pptp = usesPptpDevice(m.pptpRadio.checked(), line.l2tpStatus, l2tpUnavailable);
  applyDevice(editor.props, pptp, t);
  editor.props.previewUserPw = editor.props.previewPhoneNumber = true;
  editor.props.localPhoneNumber = server;
  // This is only the first value: status reports and the stop report replace it with the dialer's
  // phoneCanonical when the entry can be read.
  conn_.lineServer = server;
  // A fixed credential mark skips the service query; otherwise the query may end the connect.
  if (auto end = resolveCredentials(server, line.markNum)) return end;

  // Names, encryption, the entry and its credentials, the dial.
  conn_.uniqueId.clear();
  const std::int64_t now = ctx_.scheduler.localTimeMs();
  // The entry name and the unique id are both derived from the same local time, so they belong to
  // one attempt.
  conn_.entryName = formatEntryName(now);
  conn_.uniqueId = makeUniqueId(now, ctx_.random);
  applyEncryption(editor.props, pptp, m.encryptionCheck.checked());
  logInfo("connect: line " + m.lineBox.text() + ", server " + server + (pptp ? ", PPTP" : ", L2TP"));
  // Recorded before the entry and the dial: the connection outlives a kill.
  guardStep("connect: recording the dial-up connection", [&] { network_.recordDialUp(conn_.entryName); });
  // Undoes the record made just above, for each path on which no dial follows.
  auto noDial = [&] { guardStep("connect: no dial to record", [&] { network_.forgetDialUp(conn_.entryName); }); };
  // Both puts must succeed; the second is skipped when the first fails.
  if (!editor.putAllEntryProps(conn_.entryName).ok() || !editor.putDialProps(conn_.entryName).ok()) {
    ctx_.dialogs.message(entryFailureText(t));
    noDial();
    return EarlyEnd::Disconnect;
  }
  RasDialer& dialer = ras_.dialer;
  dialer.entryName = conn_.entryName;
  dialer.phonebookLocation = 1;
  // Zeroed before the dial, so a failed dial leaves no stale handle for hangUpEntry to disconnect.
  conn_.connectionHandle = 0;
  RasResult rc = dialer.getDialParams();
  // autoConnectEx runs only when the dial parameters could be read; either failure gives the same
  // status text and return.
  if (rc.ok()) rc = dialer.autoConnectEx(conn_.connectionHandle);
  if (!rc.ok()) {
    noDial();
    setStatus(t.text("connection.dialErrorPrefix") + std::to_string(rc.code) + "-" + ras_.dialer.statusStr(), false);
    return EarlyEnd::WithoutDial;
  }
  return std::nullopt;
}

// The dial started: the monitors take over.
void Connection::startMonitors(DialKind kind) {
  MainControls& m = ctx_.main;
  const OptionFlags& o = ctx_.options;
  timers_.dialProgressTimer.setEnabled(true);
  timers_.dialCheckTimer.setEnabled(true);
  ctx_.timers.trayMinimizeTimer.setEnabled(true);
  timers_.trafficTimer.setEnabled(true);
  enter(ConnectionState::Dialling);
  m.trafficLabel.setText("");
  conn_.connectTime = ctx_.scheduler.nowMs();
  // The threshold matches lineChangeAfterFailure: at least 30 seconds. The interval adds 10
  // seconds, so "60" gives 70000 ms. A LineChange dial leaves the auto-change timer as the line
  // change set it.
  if (kind != DialKind::LineChange && o.on(o.autoChangeFlag) && isInteger(o.autoChangeTime) &&
      strToInt(o.autoChangeTime) > 29) {
    ctx_.timers.autoChangeTimer.setInterval(*secondsToInterval(o.autoChangeTime, 10));
    ctx_.timers.autoChangeTimer.setEnabled(true);
  }
}

// BeforeAnything comes before any state change, and ControlsLocked deliberately keeps Preparing,
// so both return without touching anything.
void Connection::endEarly(EarlyEnd end) {
  switch (end) {
    case EarlyEnd::BeforeAnything:
    case EarlyEnd::ControlsLocked:
      return;
    case EarlyEnd::WithoutDial:
      // Controls back, nothing left ticking; the lock's host routes go as at
      // a connection's end, so that the next connect writes its own server's.
      enter(ConnectionState::Idle);
      timers_.trafficTimer.setEnabled(false);
      timers_.statusReportTimer.setEnabled(false);
      hangUpEntry();
      guardStep("dial not started: releasing the network changes", [&] { network_.releaseNetworkChanges(); });
      return;
    case EarlyEnd::Disconnect:
      onDisconnectButtonClick();
      return;
    case EarlyEnd::DisconnectServiceBusy:
      // The status is set after the disconnect so that it replaces the disconnected text.
      onDisconnectButtonClick();
      setStatus(ctx_.texts.text("connection.networkPoor"), false);
      return;
  }
}

std::optional<Connection::EarlyEnd> Connection::resolveCredentials(const std::string& serverAddress,
                                                                   const std::string& markNum) {
  const Session& s = ctx_.session;
  const Texts& t = ctx_.texts;
  PhonebookEntryEditor& editor = ras_.editor;
  // Fixed credentials need no request to the service.
  if (auto fixed = fixedCredentials(markNum, s.loginUser, s.loginPass)) {
    editor.userName = fixed->userName;
    editor.password = fixed->password;
    conn_.ownCredentials = fixed->ownCredentials;
    return std::nullopt;
  }
  const DeploymentSettings& d = ctx_.deployment;
  std::string reply = requests_.ipCheck(s.mainHost, serverAddress, s.loginUser, s.loginPass,
                                        checkCodeOf(s.checkDigestA, s.checkDigestB, d));
  // Lets queued window messages run after the blocking request.
  ctx_.scheduler.processMessages();
  IpcheckCredentials r = readIpCheckReply(reply, d, s.loginUser, s.loginPass, *ctx_.platform.codePage);
  // An Empty reply is taken as a busy service, not a bad account, and the user sees the
  // poor-network status rather than a dialog.
  if (r.kind == IpcheckCredentials::Kind::Empty) return EarlyEnd::DisconnectServiceBusy;
  if (r.userName.empty()) {
    ctx_.dialogs.message(
        t.text("connection.lineQueryFailed"));
    return EarlyEnd::Disconnect;
  }
  editor.userName = r.userName;
  editor.password = r.password;
  // ownCredentials decides later whether status and stop reports are sent at all.
  conn_.ownCredentials = r.ownCredentials;
  return std::nullopt;
}

// ---------------------------------------------------------------- monitors

void Connection::successActions() {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  enter(ConnectionState::Connected);
  setStatus(t.text("connection.connectedStatus"), true);
  m.dialStatusBar.setPanel(0, t.text("connection.connectedPanel"));
  // The connection stays up without them; the user is told once.
  ConnectedShortfall shortfall;
  // Index 0 is the global route set in prepareNetwork; other route types install their own routes
  // only once connected.
  if (m.routeTypeBox.itemIndex() != 0 && !m.routeTypeBox.text().empty()) {
    shortfall.routes = !guardStepOr("connected: route-type routes", false,
                                    [&] { return network_.installRouteTypeRoutes(m.routeTypeBox.text()); });
  }
  shortfall.dns = !guardStepOr("connected: DNS servers", false, [&] { return network_.applyVpnDns(); });
  // A throw reads as Failed, so it is reported among the shortfalls.
  const Ipv6BlockNews ipv6 =
      guardStepOr("connected: IPv6 block", Ipv6BlockNews::Failed, [&] { return network_.takeIpv6BlockNews(); });
  shortfall.ipv6 = ipv6 == Ipv6BlockNews::Failed;
  // A shortfall message takes the place of the IPv6-blocked note; only a clean connect shows that
  // note.
  if (shortfall.any())
    tellConnectedShortfall(shortfall);
  else if (ipv6 == Ipv6BlockNews::Blocked)
    setStatus(t.text("connection.connectedIpv6Blocked"), true);
  // Kept for other code to restore this status later.
  connectedStatus_ = m.statusLabel.text();
  timers_.trafficTimer.setEnabled(true);
  // With the user's own credentials nothing is reported to the service; otherwise the first report
  // and the periodic report start together.
  if (conn_.ownCredentials) {
    timers_.statusReportTimer.setEnabled(false);
  } else {
    if (auto period = reportPeriod(ctx_.session.reportInterval)) timers_.statusReportTimer.setInterval(*period);
    timers_.firstStatusReportTimer.setEnabled(true);
    timers_.statusReportTimer.setEnabled(true);
  }
}

void Connection::tellConnectedShortfall(const ConnectedShortfall& shortfall) {
  const std::string text = connectedShortfallText(shortfall, ctx_.texts);
  logWarn("connected: " + text);
  setStatus(text, true);
  ctx_.tray.showBalloon(ctx_.texts.text("connection.shortfallBalloonTitle"), text, BalloonIcon::Warning, 10);
}

// A dial that failed (to Idle) or a connection that dropped (to Dropped).
void Connection::failureActions(ConnectionState next) {
  // The traffic and report timers stop, the entry is hung up, and the network changes are
  // released; the dial timers are left to the caller.
  enter(next);
  timers_.trafficTimer.setEnabled(false);
  timers_.statusReportTimer.setEnabled(false);
  hangUpEntry();
  guardStep("failed dial: releasing the network changes", [&] { network_.releaseNetworkChanges(); });
}

// Acts only when auto change is on, its time is a number of at least 30, and its timer is running.
// It restarts the timer after a 1 s pause and one immediate line change, so the next change is a
// full interval away.
void Connection::lineChangeAfterFailure() {
  OptionFlags& o = ctx_.options;
  Timer& autoChange = ctx_.timers.autoChangeTimer;
  if (!o.on(o.autoChangeFlag) || !isInteger(o.autoChangeTime) || strToInt(o.autoChangeTime) < 30 ||
      !autoChange.enabled())
    return;
  autoChange.setEnabled(false);
  delayMs(ctx_.scheduler, 1000);
  autoChange.setInterval(*secondsToInterval(o.autoChangeTime, 10));
  required(hooks_.autoChangeTick, "the automatic line change")();
  autoChange.setEnabled(true);
}

// Success needs either signal. A state above kRasStateUnknown and up to 1000 is taken as a dial
// error code; for example, 691 gives that code's text. Any other state means the dial is still
// going, and only the label colour changes.
void Connection::onDialProgressTick() {
  ConnectionTimers& timers = timers_;
  RasDialer& dialer = ras_.dialer;
  if (dialer.getMessText() == kConnectedOnline || dialer.connectState() == kRasConnected) {
    successActions();
    // The phonebook entry is deleted once the link is up.
    dialer.deletePhonebook();
    watchForDrops();
    timers.dialCheckTimer.setEnabled(false);
    timers.dialProgressTimer.setEnabled(false);
    return;
  }
  ctx_.main.statusLabel.setColor(kRed);
  const int state = dialer.connectState();
  if (state > kRasStateUnknown && state <= 1000) {
    setStatus(dialErrorText(state, ctx_.texts), true);
    failureActions(ConnectionState::Idle);
    ras_.counters.resetPerfStats();
    timers.dialCheckTimer.setEnabled(false);
    timers.dialProgressTimer.setEnabled(false);
    lineChangeAfterFailure();
  }
}

// A one-shot decision: whatever the dialer reports now settles success or failure, and the timer
// turns itself off.
void Connection::onDialCheckTick() {
  RasDialer& dialer = ras_.dialer;
  dialer.currentStatusEx(conn_.connectionHandle);
  ras_.counters.setSlot1(conn_.connectionHandle);
  if (dialer.connectState() == kRasConnected) {
    successActions();
    watchForDrops();
  } else {
    setStatus(ctx_.texts.text("connection.dialFailed"), true);
    failureActions(ConnectionState::Idle);
  }
  dialer.deletePhonebook();
  // Called after success too; it does nothing unless auto change is on and its timer is running.
  lineChangeAfterFailure();
  timers_.dialCheckTimer.setEnabled(false);
}

// Once kRedialCap redials have happened, the drop watch stays off even after a successful connect.
void Connection::watchForDrops() {
  // Past the redial cap the drop monitor stays off until the client restarts,
  // even when the last redial connected.
  if (conn_.redialCount >= kRedialCap) {
    logInfo("drop monitor: off after " + std::to_string(kRedialCap) + " redials");
    timers_.dropWatchTimer.setEnabled(false);
    return;
  }
  timers_.dropWatchTimer.setEnabled(true);
}

// Counts the link as up only when both signals agree. A drop hangs up, then redials with the
// Redial kind, which keeps this timer running for a retry. The counter is raised after the redial,
// whatever its outcome.
void Connection::onDropWatchTick() {
  // A dial in progress belongs to the dial monitors: it is no drop.
  if (state_ == ConnectionState::Preparing || state_ == ConnectionState::Dialling) return;
  guardStep("drop monitor", [&] {
    ConnectionTimers& timers = timers_;
    const Texts& t = ctx_.texts;
    RasDialer& dialer = ras_.dialer;
    dialer.currentStatusEx(conn_.connectionHandle);
    ras_.counters.setSlot1(conn_.connectionHandle);
    if (dialer.connectState() == kRasConnected && dialer.getMessText() == kConnectedOnline) return;

    setStatus(t.text("connection.droppedStatus"), true);
    ctx_.tray.showBalloon(t.text("connection.droppedBalloonTitle"), t.text("connection.droppedBalloonText"),
                          BalloonIcon::Info, 10);
    failureActions(ConnectionState::Dropped);
    timers.dialCheckTimer.setEnabled(false);
    const OptionFlags& o = ctx_.options;
    if (o.on(o.redialFlag)) {
      connectSequence(DialKind::Redial);
      ++conn_.redialCount;
      if (!o.redialTimeText.empty()) {
        // A text that is not a number throws here: the failure is logged and the
        // interval stays as it was.
        strToInt(o.redialTimeText);
        // The one-argument call adds no extra seconds, so "20" gives a 20000 ms watch interval.
        timers.dropWatchTimer.setInterval(*secondsToInterval(o.redialTimeText));
      }
    }
    // Checked after the increment, so the redial that reaches the cap is the last one.
    if (conn_.redialCount >= kRedialCap) timers.dropWatchTimer.setEnabled(false);
  });
}

// Runs the drop check at once instead of waiting up to a full watch interval after a resume.
void Connection::checkLinkAfterResume() {
  // Only a link the drop watch looks after: idle, dialling and disconnecting
  // belong to their own steps.
  if (!timers_.dropWatchTimer.enabled() || (state_ != ConnectionState::Connected && state_ != ConnectionState::Dropped))
    return;
  logInfo("resume: checking the dial-up link now");
  onDropWatchTick();
}

void Connection::onTrafficTick() {
  MainControls& m = ctx_.main;
  ras_.counters.setSlot1(conn_.connectionHandle);
  // Nothing is updated until the dialer reports the link up, so the labels keep their earlier text
  // during a dial.
  if (!dialerSeesConnected()) return;
  ras_.counters.getPerfStats();
  m.dialStatusBar.setPanel(1, trafficText());
  m.trafficLabel.setColor(kRed);
  m.trafficLabel.setText(trafficText());
  m.statusLabel.setColor(kRed);
  m.connectedLineLabel.setColor(kRed);
}

// ---------------------------------------------------------------- disconnect

void Connection::disconnectSequence(bool stopAutochange) {
  MainControls& m = ctx_.main;
  ConnectionTimers& timers = timers_;
  const Texts& t = ctx_.texts;
  RasDialer& dialer = ras_.dialer;

  // Entering Disconnecting records whether the link was up, so vpnConnected stays true while the
  // stop report is sent.
  enter(ConnectionState::Disconnecting);
  setStatus(t.text("connection.disconnecting"), false);
  // The stop report goes only with service credentials, and only while the dialer still reports
  // the link as connected.
  if (!conn_.ownCredentials) {
    guardStep("disconnect: stop report", [&] {
      dialer.currentStatusEx(conn_.connectionHandle);
      ras_.counters.setSlot1(conn_.connectionHandle);
      if (dialer.connectState() == kRasConnected) {
        ras_.counters.getPerfStats();
        if (dialer.getEntryProperties().ok()) conn_.lineServer = dialer.phoneCanonical;
        const Session& s = ctx_.session;
        requests_.stopReport(s.mainHost, {conn_.lineServer, s.userPeerIp, conn_.uniqueId, s.loginUser,
                                          ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs()});
        ctx_.scheduler.processMessages();
      }
    });
  }

  // The controls come back: the connection is over for everyone else.
  enter(ConnectionState::Idle);
  timers.trafficTimer.setEnabled(false);
  timers.statusReportTimer.setEnabled(false);

  m.dialStatusBar.setPanel(0, t.text("connection.disconnectedPanel"));
  setStatus(t.text("connection.disconnectedStatus"), false);
  m.connectedLineLabel.setColor(kWindowText);
  m.trafficLabel.setColor(kWindowText);

  // The counters are reset only after the stop report has read them.
  ras_.counters.resetPerfStats();
  timers.dialCheckTimer.setEnabled(false);
  timers.dropWatchTimer.setEnabled(false);
  hangUpEntry();
  // Only a caller that passes true stops the auto-change timer; otherwise a pending automatic line
  // change still happens.
  if (stopAutochange) ctx_.timers.autoChangeTimer.setEnabled(false);
  // Released last, after the hang-up, so no traffic leaves outside the tunnel while it is still
  // up.
  guardStep("disconnect: releasing the network changes", [&] { network_.releaseNetworkChanges(); });
}

void Connection::hangUpEntry() {
  RasDialer& dialer = ras_.dialer;
  // Without a handle there is nothing to hang up; only the entry deletion below runs.
  if (conn_.connectionHandle != 0) {
    bool hungUp = false;
    guardStep("hang-up", [&] {
      const RasResult rc = dialer.disconnectEx(conn_.connectionHandle, 0, 3000, true);
      // A no-connection error counts as hung up, since the link is gone either way.
      hungUp = rc.ok() || rc.code == kRasErrorNoConnection;
    });
    // A connection that would not hang up, or had not ended when the wait did,
    // stays recorded: the next start ends it.
    if (hungUp)
      guardStep("hang-up: forgetting the dial-up connection", [&] { network_.forgetDialUp(conn_.entryName); });
    else
      logWarn("hang-up: the dial-up connection " + conn_.entryName + " may still be up; kept for the next start");
    // Zeroed even when the hang-up failed, so the next call does not try the same handle again.
    conn_.connectionHandle = 0;
  }
  guardStep("hang-up: deleting the phonebook entry", [&] {
    // When validateName succeeds the step stops here, and nothing else is done for the entry.
    if (dialer.validateName(conn_.entryName).ok()) return;
    // A live connection found on the entry's name is forgotten only when its disconnect succeeds.
    if (dialer.getConnection(conn_.entryName) &&
        dialer.disconnectEx(dialer.currentConnection, 0, 3000, false).ok())
      network_.forgetDialUp(conn_.entryName);
    dialer.entryName = conn_.entryName;
    dialer.deletePhonebook();
    dialer.deletePhonebook();
  });
}

// ---------------------------------------------------------------- status reports

Connection::ReportResult Connection::sendStatusReport() {
  // NotConnected and Failed differ: the first- and second-report timers retry only on Failed, so a
  // report skipped while not connected counts as done.
  RasDialer& dialer = ras_.dialer;
  dialer.currentStatusEx(conn_.connectionHandle);
  ras_.counters.setSlot1(conn_.connectionHandle);
  if (!dialerSeesConnected()) return ReportResult::NotConnected;

  ras_.counters.getPerfStats();
  // An empty client address is sent when the protocol query fails.
  std::string clientIp = dialer.getProtocolEx(conn_.connectionHandle).ok() ? dialer.clientIp : std::string();
  if (dialer.getEntryProperties().ok()) conn_.lineServer = dialer.phoneCanonical;
  const Session& s = ctx_.session;
  auto reply =
      requests_.statusReport(s.mainHost, {conn_.lineServer, s.userPeerIp, clientIp, conn_.uniqueId, s.loginUser,
                                          ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs()});
  if (!reply) return ReportResult::Failed;

  // An empty reply is never an order to hang up, whatever the markers are set to.
  const StatusMarker said = reply->empty() ? StatusMarker::None : readStatusMarker(*reply, ctx_.deployment);
  if (said != StatusMarker::None) endOrderedByService(said);
  return ReportResult::Sent;
}

// A marker not in the table is ignored, and the connection stays up.
void Connection::endOrderedByService(StatusMarker marker) {
  const struct {
    StatusMarker marker;
    TextKey message;
  } markers[] = {
      {StatusMarker::TooManyComputers, "connection.tooManyComputers"},
      {StatusMarker::Expired, "connection.endedAccountExpired"},
      {StatusMarker::UsedUp, "connection.timeUsedUp"},
  };
  const Texts& t = ctx_.texts;
  for (const auto& m : markers) {
    if (m.marker != marker) continue;
    logInfo("the service ends the connection");
    onDisconnectButtonClick();
    // Set after the disconnect so that it replaces the disconnected status; the dialog comes last.
    setStatus(t.text("connection.endedByServiceStatus"), false);
    ctx_.dialogs.message(t.text(m.message));
    return;
  }
}

// Stays enabled and retries on each tick until a report is not Failed, then hands over to the
// second report.
void Connection::onFirstStatusReportTick() {
  if (sendStatusReport() == ReportResult::Failed) return;
  timers_.firstStatusReportTimer.setEnabled(false);
  timers_.secondStatusReportTimer.setEnabled(true);
}

// A one-shot like the first: it stops after any result other than Failed.
void Connection::onSecondStatusReportTick() {
  if (sendStatusReport() == ReportResult::Failed) return;
  timers_.secondStatusReportTimer.setEnabled(false);
}

// The result is ignored; the periodic timer keeps running until a disconnect or failure stops it.
void Connection::onStatusReportTick() { sendStatusReport(); }

}  // namespace zq
