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
  auto bind = [this](Timer& timer, void (ConnectionForm::*handler)()) {
    timer.setOnTimer([this, handler] { runHandler(ctx_.dialogs, [this, handler] { (this->*handler)(); }); });
  };
  MainTimers& t = ctx_.timers;
  bind(t.dialupstatus, &ConnectionForm::dialupstatusTimer);
  bind(t.dialupcheck, &ConnectionForm::dialupcheckTimer);
  bind(t.autodialstatus, &ConnectionForm::autodialstatusTimer);
  bind(t.rast12, &ConnectionForm::rast12Timer);
  bind(t.statuscheck1, &ConnectionForm::statuscheck1Timer);
  bind(t.statuscheck2, &ConnectionForm::statuscheck2Timer);
  bind(t.statuscheck, &ConnectionForm::statuscheckTimer);
}

// ---------------------------------------------------------------- controls

void ConnectionForm::lockControls() { setConnectionControls(false); }
void ConnectionForm::unlockControls() { setConnectionControls(true); }

// The connection controls and btn_conn follow `enabled`; btn_disconn the opposite.
void ConnectionForm::setConnectionControls(bool enabled) {
  MainControls& m = ctx_.main;
  for (Control* c :
       std::initializer_list<Control*>{&m.IPAddrTxt, &m.AreaTxt2, &m.routetype, &m.sCheckBox1, &m.rb_pptp, &m.rb_lp2p,
                                       &m.cesu, &m.btn_speed, &m.vt1, &m.linenametxt, &m.linenamesearch, &m.btn_conn})
    c->setEnabled(enabled);
  m.btn_disconn.setEnabled(!enabled);
}

void ConnectionForm::setStatus(const std::string& text, bool red) {
  if (red) ctx_.main.statuslabel.setColor(kRed);
  ctx_.main.statuslabel.setText(text);
}

// ---------------------------------------------------------------- helpers

std::optional<int> secondsToInterval(const std::string& seconds, int addSeconds) {
  if (!isinteger(seconds)) return std::nullopt;
  std::int64_t s = static_cast<std::int64_t>(strtoint(seconds)) + addSeconds;
  if (s <= 0) return 0;
  std::int64_t ms = s * 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

std::optional<int> reportPeriod(const std::string& reportinterval) {
  if (!isinteger(reportinterval)) return std::nullopt;
  int ms = strtoint(reportinterval);
  if (ms < 0) return std::nullopt;
  if (ms == 0) return 0;
  return ms < 1000 ? 1000 : ms;
}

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
  auto kb = [](std::uint32_t bytes) { return std::to_string(std::llround(bytes * 0.001)); };
  if (onlineMs < 0) onlineMs = 0;
  std::int64_t secs = onlineMs / 1000;
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", static_cast<int>(secs / 3600 % 24), static_cast<int>(secs / 60 % 60),
                static_cast<int>(secs % 60));
  return t.pick("Data:", "已加速:") + kb(sent) + "KB/" + kb(received) + "KB" + t.pick("  Time:", "  在线时间:") + hms;
}

std::int64_t ConnectionForm::onlineTimeMs() const { return ctx_.scheduler.localTimeMs() - conn_.connecttime; }

std::string ConnectionForm::trafficText() const {
  return formatTraffic(ras_.counters.StatsXmit(), ras_.counters.StatsRecv(), onlineTimeMs(), ctx_.texts);
}

bool ConnectionForm::dialerSeesConnected() {
  return ras_.dialer.ConnectState() == kRasConnected || ras_.dialer.GetMessText() == kConnectedOnline;
}

// ---------------------------------------------------------------- connect

void ConnectionForm::btn_connClick() { connectSequence(false); }
void ConnectionForm::btn_conn2Click() { connectSequence(true); }

void ConnectionForm::connectSequence(bool variant) {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  OptionFlags& o = ctx_.options;

  // The options first: their rules, then storing them (a non-number interval throws).
  if (auto failed = checkOptions(m, t)) {
    ctx_.dialogs.warning(*failed);
    return;
  }
  OptionsStore store{[this](const MainControls& c) { steps_.storeOptions(c); },
                     [this](const OptionFlags& f) { steps_.applyHotkey(f); }};
  if (!saveOptions(m, t, ctx_.dialogs, o, store)) return;

  // The browser cleanup the user asked for; when it fails nothing is dialled.
  if (!variant && o.on(o.cleanieflag)) {
    setStatus(t.pick("cleaning IE cache and cookies", "正在清理缓存和cookies"), true);
    if (!guardStep("connect: cleaning the browser cache", [&] { steps_.cleanBrowser(); })) return;
  }

  // Nothing to dial without a line; an expired account may not connect.
  lines_.currentnode = lines_.focused();
  if (trim(m.IPAddrTxt.text()).empty()) {
    m.IPAddrTxt.setFocus();
    return;
  }
  if (!variant && ctx_.session.expiredflag == "2") {
    ctx_.dialogs.message("你的账户已过期，请充值后重新登录连接");
    btn_disconnClick();
    return;
  }

  // Lock the controls and hang up what is left of an earlier connection.
  lockControls();
  conn_.vpnconnected = false;
  hangupentry();

  // The line: a bad mode or protocol number throws and leaves the controls locked.
  const std::string value = ctx_.session.lineCatalogue.value(m.AreaTxt2.text(), m.IPAddrTxt.text());
  if (value.empty()) {
    ctx_.dialogs.message(t.pick("Error occurred, please close the program to run", "发生错误，请关闭程序再重新运行"));
    return;
  }
  const DeploymentSettings& deployment = ctx_.deployment;
  auto decode = [&deployment](const std::string& text) { return decodelineaddr(text, deployment); };
  auto line = resolveLine(value, ctx_.session.lineCatalogue, decode, ctx_.random);
  if (!line) {
    ctx_.dialogs.message(t.pick("No line matches this smart line, please choose another line",
                                "此智能线路没有可用的线路，请选择其它线路"));
    endWithoutDial();
    return;
  }
  const std::string server = line->serverAddress;

  // The global route and the local network lock; their failures never stop the dial.
  guardStep("connect: global route", [&] { steps_.installGlobalRoute(m.routetype.itemIndex() == 0); });
  guardStep("connect: local network lock", [&] {
    steps_.applyLocalLock(o.on(o.stoplocalflag), [this, server] { return steps_.lookuphost(server); });
  });

  // Tell the user the dial is starting.
  m.StatusBar1.setPanel(0, t.pick("Connecting....", "正在建立连接"));
  setStatus(t.pick("Connecting...", "正在建立连接"), false);
  m.linelabel.setText(t.pick("Line:", "连接线路：") + m.IPAddrTxt.text());

  // The phonebook entry starts from the defaults.
  PhonebookEntryEditor& editor = ras_.editor;
  editor.PPPDefault();
  editor.PBLocation = 1;

  // The L2TP check, for the lines that dial over L2TP.
  bool l2tpUnavailable = false;
  if ((m.rb_lp2p.checked() && line->l2tpstatus == "1") || line->l2tpstatus == "3")
    l2tpUnavailable = !steps_.l2tpCheck();

  // Device, fixed properties, credentials.
  const bool pptp = usesPptpDevice(m.rb_pptp.checked(), line->l2tpstatus, l2tpUnavailable);
  applyDevice(editor.props, pptp, t);
  editor.props.previewUserPw = editor.props.previewPhoneNumber = true;
  editor.props.localPhoneNumber = server;
  conn_.lineserver = server;
  if (!resolveCredentials(server, line->marknum)) return;

  // Names, encryption, the entry and its credentials, the dial.
  conn_.uniqueid.clear();
  const std::int64_t now = ctx_.scheduler.localTimeMs();
  conn_.entryname = formatEntryName(now);
  conn_.uniqueid = makeUniqueId(now, ctx_.random);
  applyEncryption(editor.props, pptp, m.sCheckBox1.checked());
  logInfo("connect: line " + m.IPAddrTxt.text() + ", server " + server + (pptp ? ", PPTP" : ", L2TP"));
  if (!editor.PutAllEntryProps(conn_.entryname).ok() || !editor.PutDialProps(conn_.entryname).ok()) {
    ctx_.dialogs.message(entryFailureText(t));
    btn_disconnClick();
    return;
  }
  RasDialer& dialer = ras_.dialer;
  dialer.EntryName = conn_.entryname;
  dialer.PBLocation = 1;
  conn_.connhandle = 0;
  RasResult rc = dialer.GetDialParams();
  if (rc.ok()) rc = dialer.AutoConnectEx(conn_.connhandle);

  // The dial did not start.
  MainTimers& timers = ctx_.timers;
  if (!rc.ok()) {
    setStatus(t.pick("Error cole:", "错误代码") + std::to_string(rc.code) + "-" + ras_.dialer.StatusStr(), false);
    endWithoutDial();
    return;
  }

  // The dial started: the monitors take over.
  timers.dialupstatus.setEnabled(true);
  timers.dialupcheck.setEnabled(true);
  timers.Timer2.setEnabled(true);
  timers.rast12.setEnabled(true);
  m.btn_conn.setEnabled(false);
  m.datalabel.setText("");
  conn_.connecttime = ctx_.scheduler.localTimeMs();
  if (!variant && o.on(o.autochangeflag) && isinteger(o.autochangetime) && strtoint(o.autochangetime) > 29) {
    timers.autochangeline.setInterval(*secondsToInterval(o.autochangetime, 10));
    timers.autochangeline.setEnabled(true);
  }
}

// The attempt ends before any dial is running: controls back, nothing left ticking.
void ConnectionForm::endWithoutDial() {
  unlockControls();
  ctx_.timers.rast12.setEnabled(false);
  ctx_.timers.statuscheck.setEnabled(false);
  conn_.vpnconnected = false;
  hangupentry();
}

bool ConnectionForm::resolveCredentials(const std::string& serverAddress, const std::string& marknum) {
  const Session& s = ctx_.session;
  const Texts& t = ctx_.texts;
  PhonebookEntryEditor& editor = ras_.editor;
  if (auto fixed = fixedCredentials(marknum, s.loginuser, s.loginpass)) {
    editor.UserName = fixed->userName;
    editor.Password = fixed->password;
    conn_.owncredentials = fixed->owncredentials;
    return true;
  }
  const DeploymentSettings& d = ctx_.deployment;
  std::string reply = requests_.ipcheck(s.mainhost, serverAddress, s.loginuser, s.loginpass,
                                        checkcodeof(s.checkdigesta, s.checkdigestb, d));
  ctx_.scheduler.processMessages();
  IpcheckCredentials r = readipcheckreply(reply, d, s.loginuser, s.loginpass, *ctx_.platform.codePage);
  if (r.kind == IpcheckCredentials::Kind::Empty) {
    btn_disconnClick();
    setStatus(t.pick("network quality is poor, please try connecting again or try again later",
                     "服务器繁忙或此时网络质量差，请更换线路或稍后再试"),
              false);
    return false;
  }
  if (r.username.empty()) {
    ctx_.dialogs.message(
        t.pick("Unable to query the server line information, please try connecting again or try "
               "again later.",
               "无法向服务器查询线路信息，请重新尝试连接或稍后再试."));
    btn_disconnClick();
    return false;
  }
  editor.UserName = r.username;
  editor.Password = r.password;
  conn_.owncredentials = r.owncredentials;
  return true;
}

// ---------------------------------------------------------------- monitors

void ConnectionForm::successActions() {
  MainControls& m = ctx_.main;
  const Texts& t = ctx_.texts;
  MainTimers& timers = ctx_.timers;
  conn_.vpnconnected = true;
  m.com_game.setEnabled(false);
  setStatus(t.pick("Connected", "连接成功"), true);
  m.StatusBar1.setPanel(0, t.pick("Connected", "服务器连接成功"));
  if (m.routetype.itemIndex() != 0 && !m.routetype.text().empty()) {
    guardStep("connected: route-type routes", [&] { steps_.installRouteTypeRoutes(m.routetype.text()); });
  }
  guardStep("connected: DNS servers", [&] { steps_.applyVpnDns(); });
  m.btn_speed.setEnabled(false);
  m.vt1.setEnabled(false);
  timers.rast12.setEnabled(true);
  m.btn_disconn.setEnabled(true);
  if (conn_.owncredentials) {
    timers.statuscheck.setEnabled(false);
  } else {
    if (auto period = reportPeriod(ctx_.session.reportinterval)) timers.statuscheck.setInterval(*period);
    timers.statuscheck1.setEnabled(true);
    timers.statuscheck.setEnabled(true);
  }
}

void ConnectionForm::failureActions() {
  conn_.vpnconnected = false;
  unlockControls();
  ctx_.timers.rast12.setEnabled(false);
  ctx_.timers.statuscheck.setEnabled(false);
  hangupentry();
  guardStep("failed dial: releasing the network changes", [&] { steps_.releaseNetworkChanges(); });
}

void ConnectionForm::lineChangeAfterFailure() {
  OptionFlags& o = ctx_.options;
  Timer& autochange = ctx_.timers.autochangeline;
  if (!o.on(o.autochangeflag) || !isinteger(o.autochangetime) || strtoint(o.autochangetime) < 30 ||
      !autochange.enabled())
    return;
  autochange.setEnabled(false);
  delayms(ctx_.scheduler, 1000);
  autochange.setInterval(*secondsToInterval(o.autochangetime, 10));
  steps_.autochangelineTimer();
  autochange.setEnabled(true);
}

void ConnectionForm::dialupstatusTimer() {
  MainTimers& timers = ctx_.timers;
  RasDialer& dialer = ras_.dialer;
  if (dialer.GetMessText() == kConnectedOnline || dialer.ConnectState() == kRasConnected) {
    successActions();
    dialer.DeletePhonebook();
    timers.autodialstatus.setEnabled(true);
    timers.dialupcheck.setEnabled(false);
    timers.dialupstatus.setEnabled(false);
    return;
  }
  ctx_.main.statuslabel.setColor(kRed);
  const int state = dialer.ConnectState();
  if (state > kRasStateUnknown && state <= 1000) {
    setStatus(dialErrorText(state, ctx_.texts), true);
    failureActions();
    ras_.counters.ResetPerfStats();
    timers.dialupcheck.setEnabled(false);
    timers.dialupstatus.setEnabled(false);
    lineChangeAfterFailure();
  }
}

void ConnectionForm::dialupcheckTimer() {
  RasDialer& dialer = ras_.dialer;
  dialer.CurrentStatusEx(conn_.connhandle);
  ras_.counters.setSlot1(conn_.connhandle);
  if (dialer.ConnectState() == kRasConnected) {
    successActions();
    ctx_.timers.autodialstatus.setEnabled(true);
  } else {
    setStatus(ctx_.texts.pick("Unable to connect, please replace the other line retry", "不能连接，请更换其它线路再试"),
              true);
    failureActions();
  }
  dialer.DeletePhonebook();
  lineChangeAfterFailure();
  ctx_.timers.dialupcheck.setEnabled(false);
}

void ConnectionForm::autodialstatusTimer() {
  guardStep("drop monitor", [&] {
    MainTimers& timers = ctx_.timers;
    const Texts& t = ctx_.texts;
    RasDialer& dialer = ras_.dialer;
    dialer.CurrentStatusEx(conn_.connhandle);
    ras_.counters.setSlot1(conn_.connhandle);
    if (dialer.ConnectState() == kRasConnected && dialer.GetMessText() == kConnectedOnline) return;

    conn_.vpnconnected = false;
    setStatus(t.pick("Disconnected", "已断开连接"), true);
    ctx_.tray.showBalloon(t.pick("Status Info", "断开提示"), t.pick("vpn is disconnected", "已经断开连接"),
                          BalloonIcon::Info, 10);
    failureActions();
    timers.dialupcheck.setEnabled(false);
    const OptionFlags& o = ctx_.options;
    if (o.on(o.redialflag)) {
      btn_connClick();
      ++conn_.redialcount;
      if (!o.redialtimetext.empty()) {
        // A text that is not a number throws here: the failure is logged and the
        // interval stays as it was.
        strtoint(o.redialtimetext);
        timers.autodialstatus.setInterval(*secondsToInterval(o.redialtimetext));
      }
    }
    if (conn_.redialcount >= 1000) timers.autodialstatus.setEnabled(false);
  });
}

void ConnectionForm::rast12Timer() {
  MainControls& m = ctx_.main;
  ras_.counters.setSlot1(conn_.connhandle);
  if (!dialerSeesConnected()) return;
  ras_.counters.GetPerfStats();
  m.StatusBar1.setPanel(1, trafficText());
  m.datalabel.setColor(kRed);
  m.datalabel.setText(trafficText());
  m.statuslabel.setColor(kRed);
  m.linelabel.setColor(kRed);
}

// ---------------------------------------------------------------- disconnect

void ConnectionForm::btn_disconnClick() { disconnectSequence(true); }
void ConnectionForm::btn_disconn2Click() { disconnectSequence(false); }

void ConnectionForm::disconnectSequence(bool stopAutochange) {
  MainControls& m = ctx_.main;
  MainTimers& timers = ctx_.timers;
  const Texts& t = ctx_.texts;
  RasDialer& dialer = ras_.dialer;

  setStatus(t.pick("disconnecting....", "正在断开"), false);
  if (!conn_.owncredentials) {
    guardStep("disconnect: stop report", [&] {
      dialer.CurrentStatusEx(conn_.connhandle);
      ras_.counters.setSlot1(conn_.connhandle);
      if (dialer.ConnectState() == kRasConnected) {
        ras_.counters.GetPerfStats();
        if (dialer.GetEntryProperties().ok()) conn_.lineserver = dialer.PhoneCanonical;
        const Session& s = ctx_.session;
        requests_.stopReport(s.mainhost, {conn_.lineserver, s.userpeerip, conn_.uniqueid, s.loginuser,
                                          ras_.counters.StatsXmit(), ras_.counters.StatsRecv(), onlineTimeMs()});
        ctx_.scheduler.processMessages();
      }
    });
  }

  unlockControls();
  m.com_game.setEnabled(true);
  m.btn_zz.setEnabled(true);
  timers.rast12.setEnabled(false);
  timers.statuscheck.setEnabled(false);
  conn_.vpnconnected = false;

  m.StatusBar1.setPanel(0, t.pick("Disconnected", "连接已断开"));
  setStatus(t.pick("Disconected", "连接已经断开"), false);
  m.linelabel.setColor(kWindowText);
  m.datalabel.setColor(kWindowText);

  ras_.counters.ResetPerfStats();
  timers.dialupcheck.setEnabled(false);
  timers.autodialstatus.setEnabled(false);
  hangupentry();
  if (stopAutochange) timers.autochangeline.setEnabled(false);
  guardStep("disconnect: releasing the network changes", [&] { steps_.releaseNetworkChanges(); });
}

void ConnectionForm::hangupentry() {
  RasDialer& dialer = ras_.dialer;
  if (conn_.connhandle != 0) {
    guardStep("hang-up", [&] { dialer.DisconnectEx(conn_.connhandle, 0, 3000, true); });
    conn_.connhandle = 0;
  }
  guardStep("hang-up: deleting the phonebook entry", [&] {
    if (dialer.ValidateName(conn_.entryname).ok()) return;
    if (dialer.GetConnection() && dialer.CurConnName == conn_.entryname && dialer.CurRasConn != 0)
      dialer.DisconnectEx(dialer.CurRasConn, 0, 3000, false);
    dialer.EntryName = conn_.entryname;
    dialer.DeletePhonebook();
    dialer.DeletePhonebook();
  });
}

// ---------------------------------------------------------------- status reports

ConnectionForm::ReportResult ConnectionForm::sendStatusReport() {
  RasDialer& dialer = ras_.dialer;
  dialer.CurrentStatusEx(conn_.connhandle);
  ras_.counters.setSlot1(conn_.connhandle);
  if (!dialerSeesConnected()) return ReportResult::NotConnected;

  ras_.counters.GetPerfStats();
  std::string clientip = dialer.GetProtocolEx(conn_.connhandle).ok() ? dialer.ClientIP : std::string();
  if (dialer.GetEntryProperties().ok()) conn_.lineserver = dialer.PhoneCanonical;
  const Session& s = ctx_.session;
  auto reply =
      requests_.statusReport(s.mainhost, {conn_.lineserver, s.userpeerip, clientip, conn_.uniqueid, s.loginuser,
                                          ras_.counters.StatsXmit(), ras_.counters.StatsRecv(), onlineTimeMs()});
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
  const StatusMarker said = reply->empty() ? StatusMarker::None : statusmarker(*reply, ctx_.deployment);
  for (const auto& mt : markers) {
    if (mt.marker != said) continue;
    btn_disconnClick();
    setStatus(t.pick("Disconnected", "已经断开"), false);
    if (t.english())
      ctx_.dialogs.message(mt.english);
    else if (t.isTraditional())
      ctx_.dialogs.message(t.traditional(mt.traditionalSource));
    else
      ctx_.dialogs.message(mt.chinese);
    break;
  }
  return ReportResult::Sent;
}

void ConnectionForm::statuscheck1Timer() {
  if (sendStatusReport() == ReportResult::Failed) return;
  ctx_.timers.statuscheck1.setEnabled(false);
  ctx_.timers.statuscheck2.setEnabled(true);
}

void ConnectionForm::statuscheck2Timer() {
  if (sendStatusReport() == ReportResult::Failed) return;
  ctx_.timers.statuscheck2.setEnabled(false);
}

void ConnectionForm::statuscheckTimer() { sendStatusReport(); }

}  // namespace zq
