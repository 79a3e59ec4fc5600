/*
 * Runs the main window's VPN connection over RAS. The connect sequence checks and stores the
 * options, resolves a line and its credentials, writes a phonebook entry and starts a dial. From
 * there the timers take over: the constructor binds seven of them to the tick handlers below. The
 * dial progress and dial check ticks decide success or failure. Success arms the drop watch, the
 * traffic display and, for credentials the service hands out, the status reports. Failure unlocks
 * the controls, hangs up and may trigger an automatic line change. Per-connection state (handle,
 * entry name, connect time, credential kind) lives in conn_, and the timers and controls live in
 * ctx_.
 */
#include "connection/connection_form.h"

#include "platform/diag_log.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/convert.h"
#include "core/options_check.h"
#include "connection/line_resolution.h"
#include "connection/phonebook_entry.h"
#include "service/digests.h"
#include "service/endpoints.h"
#include "service/scramble.h"

namespace zq {

ConnectionForm::ConnectionForm(AppContext& ctx, LineList& lines, RasComponents& ras, ConnectionRequests& requests,
                               ConnectionSteps& steps)
    : ctx_(ctx), lines_(lines), ras_(ras), requests_(requests), steps_(steps) {
  // Each timer tick calls its member handler through runHandler with the window's dialogs rather
  // than calling it directly.
  auto bind = [this](Timer& timer, void (ConnectionForm::*handler)()) {
    timer.setOnTimer([this, handler] { runHandler(ctx_.dialogs, [this, handler] { (this->*handler)(); }); });
  };
  MainTimers& t = ctx_.timers;
  bind(t.dialProgressTimer, &ConnectionForm::onDialProgressTick);
  bind(t.dialCheckTimer, &ConnectionForm::onDialCheckTick);
  bind(t.dropWatchTimer, &ConnectionForm::onDropWatchTick);
  bind(t.trafficTimer, &ConnectionForm::onTrafficTick);
  bind(t.firstStatusReportTimer, &ConnectionForm::onFirstStatusReportTick);
  bind(t.secondStatusReportTimer, &ConnectionForm::onSecondStatusReportTick);
  bind(t.statusReportTimer, &ConnectionForm::onStatusReportTick);
}

// ---------------------------------------------------------------- controls

void ConnectionForm::lockControls() { setConnectionControls(false); }
void ConnectionForm::unlockControls() { setConnectionControls(true); }

// The connection controls and connectButton follow `enabled`; disconnectButton the opposite.
void ConnectionForm::setConnectionControls(bool enabled) {
  MainControls& m = ctx_.main;
  for (Control* c :
       std::initializer_list<Control*>{&m.lineBox, &m.areaBox, &m.routeTypeBox, &m.encryptionCheck, &m.pptpRadio, &m.l2tpRadio,
                                       &m.pingLineButton, &m.batchTestButton, &m.lineTable, &m.lineSearchEdit, &m.lineSearchButton, &m.connectButton})
    c->setEnabled(enabled);
  m.disconnectButton.setEnabled(!enabled);
}

// A false `red` leaves the label's colour as it was; only true changes it, so a status set after a
// red one stays red.
void ConnectionForm::setStatus(const std::string& text, bool red) {
  if (red) ctx_.main.statusLabel.setColor(kRed);
  ctx_.main.statusLabel.setText(text);
}

// ---------------------------------------------------------------- helpers

std::optional<int> secondsToInterval(const std::string& seconds, int addSeconds) {
  // The seconds are widened to 64 bits before adding and multiplying. For example, "30" with
  // addSeconds 10 gives 40000, "-5" gives 0, and "3000000" gives 3000000000 ms, which is capped to
  // INT_MAX.
  if (!isInteger(seconds)) return std::nullopt;
  std::int64_t s = static_cast<std::int64_t>(strToInt(seconds)) + addSeconds;
  if (s <= 0) return 0;
  std::int64_t ms = s * 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Traced cases: "500" gives 1000, "0" gives 0, "60000" gives 60000, "-1" gives nullopt.
std::optional<int> reportPeriod(const std::string& reportInterval) {
  if (!isInteger(reportInterval)) return std::nullopt;
  int ms = strToInt(reportInterval);
  if (ms < 0) return std::nullopt;
  if (ms == 0) return 0;
  return ms < 1000 ? 1000 : ms;
}

// For example, code 691 in English gives "Error:691 Username or password cannot be verified". Any
// code not listed falls to the "replace the line" text.
std::string dialErrorText(int code, const Texts& t) {
  std::string reason;
  switch (code) {
    case 930: reason = t.pick("cannot be authenticated", "服务器无法进行身份验证"); break;
    case 691: reason = t.pick("Username or password cannot be verified", "用户名和密码无法验证"); break;
    case 619:
    case 800:
      reason = t.pick("May your network to limit or the line fault", "可能您的网络有限制或此线路存在故障");
      break;
    case 633:
    case 756:
      reason = t.pick("System fault, please open the client or restart the computer",
                      "系统故障，请重新打开客户端或重新启动电脑");
      break;
    default: reason = t.pick("Unable to connect, please replace the line", "无法连接，请更换线路");
  }
  return t.pick("Error:", "错误：") + std::to_string(code) + " " + reason;
}

std::string formatTraffic(std::uint32_t sent, std::uint32_t received, std::int64_t onlineMs, const Texts& t) {
  // llround rounds halves away from zero, so 1499 bytes shows as 1 KB and 1500 bytes as 2 KB.
  auto kb = [](std::uint32_t bytes) { return std::to_string(std::llround(bytes * 0.001)); };
  if (onlineMs < 0) onlineMs = 0;
  std::int64_t secs = onlineMs / 1000;
  char hms[16];
  // Example: 90061000 ms is 90061 s; the hours are 25 % 24 = 1, the minutes 1501 % 60 = 1 and the
  // seconds 1, giving "01:01:01". A negative time has already been clamped to "00:00:00".
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", static_cast<int>(secs / 3600 % 24), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return t.pick("Data:", "已加速:") + kb(sent) + "KB/" + kb(received) + "KB" + t.pick("  Time:", "  在线时间:") + hms;
}

// connectTime is set when the dial starts, so the online time also counts the seconds spent
// dialling.
std::int64_t ConnectionForm::onlineTimeMs() const { return ctx_.scheduler.localTimeMs() - conn_.connectTime; }

std::string ConnectionForm::trafficText() const {
  return formatTraffic(ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs(), ctx_.texts);
}

bool ConnectionForm::dialerSeesConnected() {
  // Either sign is enough here. The drop watch instead asks for both the connected state and the
  // online message before it counts the link as up.
  return ras_.dialer.connectState() == kRasConnected || ras_.dialer.getMessText() == kConnectedOnline;
}

// ---------------------------------------------------------------- connect

void ConnectionForm::onConnectButtonClick() { connectSequence(false); }
void ConnectionForm::dialForLineChange() { connectSequence(true); }

// `variant` is true for a line change's dial. That skips the browser cleanup and the expiry check
// and leaves the auto-change timer alone.
void ConnectionForm::connectSequence(bool variant) {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  OptionFlags& o = ctx_.options;

  // The options first: their rules, then storing them (a non-number interval throws).
  if (auto failed = checkOptions(m, t)) {
    ctx_.dialogs.warning(*failed);
    return;
  }
  // The store hands the saving of the controls and the hotkey to steps_, so saveOptions reaches
  // them only through these two callbacks.
  OptionsStore store{[this](const MainControls& c) { steps_.storeOptions(c); },
                     [this](const OptionFlags& f) { steps_.applyHotkey(f); }};
  if (!saveOptions(m, t, ctx_.dialogs, o, store)) return;

  // The browser cleanup the user asked for; when it fails nothing is dialled.
  if (!variant && o.on(o.cleanIeFlag)) {
    setStatus(t.pick("cleaning IE cache and cookies", "正在清理缓存和cookies"), true);
    if (!guardStep("connect: cleaning the browser cache", [&] { steps_.cleanBrowser(); })) return;
  }

  // Nothing to dial without a line; an expired account may not connect.
  lines_.currentNode = lines_.focused();
  if (trim(m.lineBox.text()).empty()) {
    m.lineBox.setFocus();
    return;
  }
  // Here the attempt goes through the full disconnect sequence, so controls, timers and any
  // earlier connection are reset as well.
  if (!variant && ctx_.session.expiredFlag == "2") {
    ctx_.dialogs.message("你的账户已过期，请充值后重新登录连接");
    onDisconnectButtonClick();
    return;
  }

  // Lock the controls and hang up what is left of an earlier connection.
  lockControls();
  // hangUpEntry runs while conn_ still holds the previous handle and entry name, so an earlier
  // dial's link and phonebook entry go before new ones are made.
  conn_.vpnConnected = false;
  hangUpEntry();

  // The line: a bad mode or protocol number throws and leaves the controls locked.
  const std::string value = ctx_.session.lineCatalogue.value(m.areaBox.text(), m.lineBox.text());
  // Returning here skips unlockControls, which is why the controls stay locked on this path.
  if (value.empty()) {
    ctx_.dialogs.message(t.pick("Error occurred, please close the program to run", "发生错误，请关闭程序再重新运行"));
    return;
  }
  const DeploymentSettings& deployment = ctx_.deployment;
  auto decode = [&deployment](const std::string& text) { return decodeLineAddress(text, deployment); };
  auto line = resolveLine(value, ctx_.session.lineCatalogue, decode, ctx_.random);
  if (!line) {
    ctx_.dialogs.message(t.pick("No line matches this smart line, please choose another line",
                                "此智能线路没有可用的线路，请选择其它线路"));
    endWithoutDial();
    return;
  }
  const std::string server = line->serverAddress;

  // The global route and the local network lock; their failures never stop the dial.
  guardStep("connect: global route", [&] { steps_.installGlobalRoute(m.routeTypeBox.itemIndex() == 0); });
  guardStep("connect: local network lock", [&] {
    // The lambda copies server by value, so applyLocalLock can resolve the host later without
    // depending on this frame.
    steps_.applyLocalLock(o.on(o.stopLocalFlag), [this, server] { return steps_.lookupHost(server); });
  });

  // Tell the user the dial is starting.
  m.dialStatusBar.setPanel(0, t.pick("Connecting....", "正在建立连接"));
  setStatus(t.pick("Connecting...", "正在建立连接"), false);
  m.connectedLineLabel.setText(t.pick("Line:", "连接线路：") + m.lineBox.text());

  // The phonebook entry starts from the defaults.
  PhonebookEntryEditor& editor = ras_.editor;
  editor.pppDefault();
  editor.phonebookLocation = 1;

  // The L2TP check, for the lines that dial over L2TP.
  bool l2tpUnavailable = false;
  // Two cases need the L2TP check: the L2TP radio is chosen and the line's l2tpStatus is "1", or
  // l2tpStatus is "3" whatever the radio says. A failed check feeds usesPptpDevice.
  if ((m.l2tpRadio.checked() && line->l2tpStatus == "1") || line->l2tpStatus == "3")
    l2tpUnavailable = !steps_.l2tpCheck();

  // Device, fixed properties, credentials.
  const bool pptp = usesPptpDevice(m.pptpRadio.checked(), line->l2tpStatus, l2tpUnavailable);
  applyDevice(editor.props, pptp, t);
  editor.props.previewUserPw = editor.props.previewPhoneNumber = true;
  editor.props.localPhoneNumber = server;
  conn_.lineServer = server;
  // On failure resolveCredentials has already run the disconnect sequence and set the message, so
  // returning is all that is left.
  if (!resolveCredentials(server, line->markNum)) return;

  // Names, encryption, the entry and its credentials, the dial.
  conn_.uniqueId.clear();
  const std::int64_t now = ctx_.scheduler.localTimeMs();
  // The entry name and the unique id both derive from the same `now`, so one attempt's name and id
  // match in time.
  conn_.entryName = formatEntryName(now);
  conn_.uniqueId = makeUniqueId(now, ctx_.random);
  applyEncryption(editor.props, pptp, m.encryptionCheck.checked());
  logInfo("connect: line " + m.lineBox.text() + ", server " + server + (pptp ? ", PPTP" : ", L2TP"));
  // The || short-circuits, so dial properties are written only after the entry properties succeed.
  // Either failure runs the full disconnect.
  if (!editor.putAllEntryProps(conn_.entryName).ok() || !editor.putDialProps(conn_.entryName).ok()) {
    ctx_.dialogs.message(entryFailureText(t));
    onDisconnectButtonClick();
    return;
  }
  RasDialer& dialer = ras_.dialer;
  dialer.entryName = conn_.entryName;
  dialer.phonebookLocation = 1;
  // The handle is zeroed before dialling, so a dial that fails to start leaves no stale handle for
  // hangUpEntry to hang up.
  conn_.connectionHandle = 0;
  RasResult rc = dialer.getDialParams();
  // autoConnectEx runs only when getDialParams succeeded, and rc then carries whichever call
  // failed first.
  if (rc.ok()) rc = dialer.autoConnectEx(conn_.connectionHandle);

  // The dial did not start.
  MainTimers& timers = ctx_.timers;
  if (!rc.ok()) {
    setStatus(t.pick("Error cole:", "错误代码") + std::to_string(rc.code) + "-" + ras_.dialer.statusStr(), false);
    endWithoutDial();
    return;
  }

  // The dial started: the monitors take over.
  timers.dialProgressTimer.setEnabled(true);
  timers.dialCheckTimer.setEnabled(true);
  timers.trayMinimizeTimer.setEnabled(true);
  timers.trafficTimer.setEnabled(true);
  m.connectButton.setEnabled(false);
  m.trafficLabel.setText("");
  conn_.connectTime = ctx_.scheduler.localTimeMs();
  // Only a user connect arms the auto-change, and only with a whole-number time of at least 30 s.
  // The interval adds 10 s, so "60" gives 70000 ms. The dereference holds because isInteger was
  // checked just before.
  if (!variant && o.on(o.autoChangeFlag) && isInteger(o.autoChangeTime) && strToInt(o.autoChangeTime) > 29) {
    timers.autoChangeTimer.setInterval(*secondsToInterval(o.autoChangeTime, 10));
    timers.autoChangeTimer.setEnabled(true);
  }
}

// The attempt ends before any dial is running: controls back, nothing left ticking.
void ConnectionForm::endWithoutDial() {
  // unlockControls also disables the disconnect button, since it is the inverse of the other
  // controls.
  unlockControls();
  ctx_.timers.trafficTimer.setEnabled(false);
  ctx_.timers.statusReportTimer.setEnabled(false);
  conn_.vpnConnected = false;
  hangUpEntry();
}

bool ConnectionForm::resolveCredentials(const std::string& serverAddress, const std::string& markNum) {
  const Session& s = ctx_.session;
  const Texts& t = ctx_.texts;
  PhonebookEntryEditor& editor = ras_.editor;
  // A line whose markNum maps to fixed credentials needs no request to the service.
  if (auto fixed = fixedCredentials(markNum, s.loginUser, s.loginPass)) {
    editor.userName = fixed->userName;
    editor.password = fixed->password;
    conn_.ownCredentials = fixed->ownCredentials;
    return true;
  }
  const DeploymentSettings& d = ctx_.deployment;
  std::string reply = requests_.ipCheck(s.mainHost, serverAddress, s.loginUser, s.loginPass,
                                        checkCodeOf(s.checkDigestA, s.checkDigestB, d));
  // Pending window messages run here, after the request and before its reply is read, so clicks
  // and ticks queued during the request are handled at this point.
  ctx_.scheduler.processMessages();
  IpcheckCredentials r = readIpCheckReply(reply, d, s.loginUser, s.loginPass, *ctx_.platform.codePage);
  if (r.kind == IpcheckCredentials::Kind::Empty) {
    // The disconnect comes first because it writes its own status line, and the busy text below
    // has to replace that.
    onDisconnectButtonClick();
    setStatus(t.pick("network quality is poor, please try connecting again or try again later",
                     "服务器繁忙或此时网络质量差，请更换线路或稍后再试"),
              false);
    return false;
  }
  if (r.userName.empty()) {
    ctx_.dialogs.message(
        t.pick("Unable to query the server line information, please try connecting again or try "
               "again later.",
               "无法向服务器查询线路信息，请重新尝试连接或稍后再试."));
    onDisconnectButtonClick();
    return false;
  }
  editor.userName = r.userName;
  editor.password = r.password;
  // ownCredentials decides later whether status reports and the final stop report are sent at all.
  conn_.ownCredentials = r.ownCredentials;
  return true;
}

// ---------------------------------------------------------------- monitors

void ConnectionForm::successActions() {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  MainTimers& timers = ctx_.timers;
  conn_.vpnConnected = true;
  m.gameBox.setEnabled(false);
  setStatus(t.pick("Connected", "连接成功"), true);
  m.dialStatusBar.setPanel(0, t.pick("Connected", "服务器连接成功"));
  // The connection stays up without them; the user is told once.
  ConnectedShortfall shortfall;
  if (m.routeTypeBox.itemIndex() != 0 && !m.routeTypeBox.text().empty()) {
    shortfall.routes = !guardStepOr("connected: route-type routes", false,
                                    [&] { return steps_.installRouteTypeRoutes(m.routeTypeBox.text()); });
  }
  shortfall.dns = !guardStepOr("connected: DNS servers", false, [&] { return steps_.applyVpnDns(); });
  // The shortfall notice overwrites the red "Connected" status line.
  if (shortfall.any()) tellConnectedShortfall(shortfall);
  m.batchTestButton.setEnabled(false);
  m.lineTable.setEnabled(false);
  timers.trafficTimer.setEnabled(true);
  m.disconnectButton.setEnabled(true);
  // Accounts with their own credentials send no status reports. Otherwise the period comes from
  // reportInterval when it is valid, and the first report timer starts the report chain.
  if (conn_.ownCredentials) {
    timers.statusReportTimer.setEnabled(false);
  } else {
    if (auto period = reportPeriod(ctx_.session.reportInterval)) timers.statusReportTimer.setInterval(*period);
    timers.firstStatusReportTimer.setEnabled(true);
    timers.statusReportTimer.setEnabled(true);
  }
}

void ConnectionForm::tellConnectedShortfall(const ConnectedShortfall& shortfall) {
  const std::string text = connectedShortfallText(shortfall, ctx_.texts);
  logWarn("connected: " + text);
  setStatus(text, true);
  ctx_.tray.showBalloon(ctx_.texts.pick("Status Info", "连接提示"), text, BalloonIcon::Warning, 10);
}

// Unlike the disconnect sequence, this path leaves the drop watch and dial progress timers as they
// are; callers stop whichever timers they need.
void ConnectionForm::failureActions() {
  conn_.vpnConnected = false;
  unlockControls();
  ctx_.timers.trafficTimer.setEnabled(false);
  ctx_.timers.statusReportTimer.setEnabled(false);
  hangUpEntry();
  guardStep("failed dial: releasing the network changes", [&] { steps_.releaseNetworkChanges(); });
}

void ConnectionForm::lineChangeAfterFailure() {
  OptionFlags& o = ctx_.options;
  Timer& autoChange = ctx_.timers.autoChangeTimer;
  // This acts only while the auto-change timer is running with a time of at least 30 s, which
  // means a user connect armed it. A line change's own failed dial finds it still running because
  // dialForLineChange leaves it as it is.
  if (!o.on(o.autoChangeFlag) || !isInteger(o.autoChangeTime) || strToInt(o.autoChangeTime) < 30 ||
      !autoChange.enabled())
    return;
  // The timer is off during the wait and the change, so its own tick cannot start a second change
  // in the meantime.
  autoChange.setEnabled(false);
  delayMs(ctx_.scheduler, 1000);
  // Resetting the interval makes the next automatic change count from now rather than from the
  // previous tick.
  autoChange.setInterval(*secondsToInterval(o.autoChangeTime, 10));
  steps_.onAutoChangeTick();
  autoChange.setEnabled(true);
}

void ConnectionForm::onDialProgressTick() {
  MainTimers& timers = ctx_.timers;
  RasDialer& dialer = ras_.dialer;
  // On success the phonebook entry is deleted once the link is up, and the dial check stops so it
  // cannot rule on this dial again.
  if (dialer.getMessText() == kConnectedOnline || dialer.connectState() == kRasConnected) {
    successActions();
    dialer.deletePhonebook();
    timers.dropWatchTimer.setEnabled(true);
    timers.dialCheckTimer.setEnabled(false);
    timers.dialProgressTimer.setEnabled(false);
    return;
  }
  ctx_.main.statusLabel.setColor(kRed);
  const int state = dialer.connectState();
  // States above kRasStateUnknown and up to 1000 count as RAS error codes. Other states mean the
  // dial is still in progress, and the tick only turns the label red.
  if (state > kRasStateUnknown && state <= 1000) {
    setStatus(dialErrorText(state, ctx_.texts), true);
    failureActions();
    ras_.counters.resetPerfStats();
    timers.dialCheckTimer.setEnabled(false);
    timers.dialProgressTimer.setEnabled(false);
    lineChangeAfterFailure();
  }
}

void ConnectionForm::onDialCheckTick() {
  RasDialer& dialer = ras_.dialer;
  // The status is refreshed with the handle before the counters are pointed at it, so connectState
  // reflects this moment.
  dialer.currentStatusEx(conn_.connectionHandle);
  ras_.counters.setSlot1(conn_.connectionHandle);
  if (dialer.connectState() == kRasConnected) {
    successActions();
    ctx_.timers.dropWatchTimer.setEnabled(true);
  } else {
    setStatus(ctx_.texts.pick("Unable to connect, please replace the other line retry", "不能连接，请更换其它线路再试"),
              true);
    failureActions();
  }
  // The phonebook entry is deleted and the automatic line change is considered in both outcomes,
  // and this one-shot check always turns itself off.
  dialer.deletePhonebook();
  lineChangeAfterFailure();
  ctx_.timers.dialCheckTimer.setEnabled(false);
}

void ConnectionForm::onDropWatchTick() {
  // guardStep wraps the whole tick, so a throw (such as from a bad redial time) is logged and the
  // timer keeps running.
  guardStep("drop monitor", [&] {
    MainTimers& timers = ctx_.timers;
    const Texts& t = ctx_.texts;
    RasDialer& dialer = ras_.dialer;
    dialer.currentStatusEx(conn_.connectionHandle);
    ras_.counters.setSlot1(conn_.connectionHandle);
    if (dialer.connectState() == kRasConnected && dialer.getMessText() == kConnectedOnline) return;

    conn_.vpnConnected = false;
    setStatus(t.pick("Disconnected", "已断开连接"), true);
    ctx_.tray.showBalloon(t.pick("Status Info", "断开提示"), t.pick("vpn is disconnected", "已经断开连接"),
                          BalloonIcon::Info, 10);
    failureActions();
    timers.dialCheckTimer.setEnabled(false);
    const OptionFlags& o = ctx_.options;
    if (o.on(o.redialFlag)) {
      // The redial is a full user connect, with cleanup and expiry check. The count goes up even
      // when that attempt ends early.
      onConnectButtonClick();
      ++conn_.redialCount;
      if (!o.redialTimeText.empty()) {
        // A text that is not a number throws here: the failure is logged and the
        // interval stays as it was.
        strToInt(o.redialTimeText);
        // The redial time is in whole seconds with nothing added, so "30" makes the drop watch
        // tick every 30000 ms.
        timers.dropWatchTimer.setInterval(*secondsToInterval(o.redialTimeText));
      }
    }
    // After 1000 counted redials the drop watch stops and nothing turns it back on here.
    if (conn_.redialCount >= 1000) timers.dropWatchTimer.setEnabled(false);
  });
}

void ConnectionForm::onTrafficTick() {
  MainControls& m = ctx_.main;
  // The counters are pointed at the current handle before the connected check, so getPerfStats
  // reads this connection.
  ras_.counters.setSlot1(conn_.connectionHandle);
  if (!dialerSeesConnected()) return;
  ras_.counters.getPerfStats();
  // trafficText is built twice, once for the status bar panel and once for the label, and each
  // call reads the counters and the clock again.
  m.dialStatusBar.setPanel(1, trafficText());
  m.trafficLabel.setColor(kRed);
  m.trafficLabel.setText(trafficText());
  m.statusLabel.setColor(kRed);
  m.connectedLineLabel.setColor(kRed);
}

// ---------------------------------------------------------------- disconnect

void ConnectionForm::onDisconnectButtonClick() { disconnectSequence(true); }
void ConnectionForm::hangUpForLineChange() { disconnectSequence(false); }

void ConnectionForm::disconnectSequence(bool stopAutochange) {
  MainControls& m = ctx_.main;
  MainTimers& timers = ctx_.timers;
  const Texts& t = ctx_.texts;
  RasDialer& dialer = ras_.dialer;

  setStatus(t.pick("disconnecting....", "正在断开"), false);
  // Only accounts with service-given credentials send the stop report, and only while the dialer
  // still reports connected. Any throw in it is logged, and the disconnect goes on.
  if (!conn_.ownCredentials) {
    guardStep("disconnect: stop report", [&] {
      dialer.currentStatusEx(conn_.connectionHandle);
      ras_.counters.setSlot1(conn_.connectionHandle);
      if (dialer.connectState() == kRasConnected) {
        ras_.counters.getPerfStats();
        // The server comes from the phonebook entry's canonical number when the entry can be read;
        // otherwise the one stored at connect time is used.
        if (dialer.getEntryProperties().ok()) conn_.lineServer = dialer.phoneCanonical;
        const Session& s = ctx_.session;
        requests_.stopReport(s.mainHost, {conn_.lineServer, s.userPeerIp, conn_.uniqueId, s.loginUser,
                                          ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs()});
        ctx_.scheduler.processMessages();
      }
    });
  }

  unlockControls();
  m.gameBox.setEnabled(true);
  m.relayButton.setEnabled(true);
  timers.trafficTimer.setEnabled(false);
  timers.statusReportTimer.setEnabled(false);
  conn_.vpnConnected = false;

  m.dialStatusBar.setPanel(0, t.pick("Disconnected", "连接已断开"));
  setStatus(t.pick("Disconected", "连接已经断开"), false);
  m.connectedLineLabel.setColor(kWindowText);
  m.trafficLabel.setColor(kWindowText);

  ras_.counters.resetPerfStats();
  timers.dialCheckTimer.setEnabled(false);
  timers.dropWatchTimer.setEnabled(false);
  hangUpEntry();
  // A line change keeps the auto-change timer running so the changes continue after this hang-up.
  if (stopAutochange) timers.autoChangeTimer.setEnabled(false);
  guardStep("disconnect: releasing the network changes", [&] { steps_.releaseNetworkChanges(); });
}

void ConnectionForm::hangUpEntry() {
  RasDialer& dialer = ras_.dialer;
  // The handle is zeroed even when disconnectEx throws, because guardStep catches the throw, so a
  // second hang-up will not retry it.
  if (conn_.connectionHandle != 0) {
    guardStep("hang-up", [&] { dialer.disconnectEx(conn_.connectionHandle, 0, 3000, true); });
    conn_.connectionHandle = 0;
  }
  guardStep("hang-up: deleting the phonebook entry", [&] {
    // When validateName reports ok, the step ends with nothing hung up and no entry deleted.
    if (dialer.validateName(conn_.entryName).ok()) return;
    // Another live connection under this entry name is hung up before the entry is deleted.
    if (dialer.getConnection() && dialer.currentConnectionName == conn_.entryName && dialer.currentConnection != 0)
      dialer.disconnectEx(dialer.currentConnection, 0, 3000, false);
    dialer.entryName = conn_.entryName;
    dialer.deletePhonebook();
    dialer.deletePhonebook();
  });
}

// ---------------------------------------------------------------- status reports

ConnectionForm::ReportResult ConnectionForm::sendStatusReport() {
  RasDialer& dialer = ras_.dialer;
  dialer.currentStatusEx(conn_.connectionHandle);
  ras_.counters.setSlot1(conn_.connectionHandle);
  // NotConnected tells the callers that no report was sent, which differs from a request that
  // failed.
  if (!dialerSeesConnected()) return ReportResult::NotConnected;

  ras_.counters.getPerfStats();
  // The client IP is sent empty when the protocol query fails.
  std::string clientIp = dialer.getProtocolEx(conn_.connectionHandle).ok() ? dialer.clientIp : std::string();
  if (dialer.getEntryProperties().ok()) conn_.lineServer = dialer.phoneCanonical;
  const Session& s = ctx_.session;
  auto reply =
      requests_.statusReport(s.mainHost, {conn_.lineServer, s.userPeerIp, clientIp, conn_.uniqueId, s.loginUser,
                                          ras_.counters.statsXmit(), ras_.counters.statsRecv(), onlineTimeMs()});
  // A missing reply counts as Failed; the first and second report ticks then retry at their next
  // tick.
  if (!reply) return ReportResult::Failed;

  struct MarkerText {
    StatusMarker marker;
    const char *english, *chinese, *traditionalSource;
  };
  const MarkerText markers[] = {
      {StatusMarker::TooManyComputers,
       "Your account has been beyond the online computer connection number, please check the previous connection is "
       "disconnected",
       "您的帐户已经超出在线电脑连接数，请检查以前的连接是否断开",
       "您的帐户已经超出在线电脑连接数，请检查以前的连接是否断开"},
      {StatusMarker::Expired, "This account has expired, please recharge in time to use",
       "您的帐户已经已过期，请充值后再试", "您的帐户已过期，请充值后再试"},
      {StatusMarker::UsedUp, "This account use time have used, please recharge in time to use",
       "您的帐户使用时间已用过，请充值后再试", "您的帐户使用时间已用完，请充值后再试"},
  };
  const Texts& t = ctx_.texts;
  // An empty reply is never an order to hang up, whatever the markers are set to.
  const StatusMarker said = reply->empty() ? StatusMarker::None : readStatusMarker(*reply, ctx_.deployment);
  for (const auto& mt : markers) {
    if (mt.marker != said) continue;
    // A matched marker runs the full disconnect, then replaces its status line and shows the
    // notice in the user's language; traditional Chinese is derived from its own source text.
    onDisconnectButtonClick();
    setStatus(t.pick("Disconnected", "已经断开"), false);
    if (t.english())
      ctx_.dialogs.message(mt.english);
    else if (t.isTraditional())
      ctx_.dialogs.message(t.traditional(mt.traditionalSource));
    else
      ctx_.dialogs.message(mt.chinese);
    break;
  }
  // Sent is returned even when the service's marker ended the connection.
  return ReportResult::Sent;
}

void ConnectionForm::onFirstStatusReportTick() {
  // The first report retries on its own timer until a request gets through. NotConnected and Sent
  // both move the chain on to the second report.
  if (sendStatusReport() == ReportResult::Failed) return;
  ctx_.timers.firstStatusReportTimer.setEnabled(false);
  ctx_.timers.secondStatusReportTimer.setEnabled(true);
}

void ConnectionForm::onSecondStatusReportTick() {
  if (sendStatusReport() == ReportResult::Failed) return;
  ctx_.timers.secondStatusReportTimer.setEnabled(false);
}

// The periodic report ignores the result: the timer keeps ticking until a disconnect or failure
// turns it off.
void ConnectionForm::onStatusReportTick() { sendStatusReport(); }

}  // namespace zq
