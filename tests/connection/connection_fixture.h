/*
 * Builds one Connection over a simulated machine and records what it does. The constructor makes
 * the sim platform from a temporary machine file, swaps in FaultyRas as the dialer and
 * ShortTimeoutHttp as the HTTP client, then builds the app context, the dial components and the
 * Connection. It then seeds the machine's VPN servers and the login session. Service requests go
 * to ScriptedRequests, or, with the reference node, through TimedHttp, BlockingHttp and
 * CodePageHttp to HttpConnectionRequests. Member order is load-bearing: each member is built from
 * ones declared above it, and the destructor tears down in reverse dependency order before
 * stopping the node.
 */
#pragma once
// A connection under test: a simulated machine with VPN servers, the virtual
// clock, recording boxes and tray, the demo deployment settings, a catalogue of
// scrambled lines, and either scripted service requests or the reference node.
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "core/convert.h"
#include "app/connection_controls.h"
#include "connection/connection.h"
#include "platform/blocking_calls.h"
#include "platform/curl/curl_http_client.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_ras.h"
#include "platform/virtual_scheduler.h"
#include "ref_node.h"
#include "service/code_page_http.h"
#include "service/digests.h"
#include "service/scramble.h"
#include "support/demo_files.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/short_timeouts.h"
#include "support/temp_machine_file.h"

namespace zq::conntest {

// The sim dialer with switches for refusals the sim cannot be told to make.
class FaultyRas : public RasApi {
 public:
  // Holds a reference only, so the wrapped dialer must outlive this object.
  explicit FaultyRas(RasApi& inner) : inner_(inner) {}
  int failSetEntry = 0;  // the system's error number to refuse with, 0: no refusal
  // Same meaning as failSetEntry, for dial.
  int failDial = 0;
  // Counted on every call, whether or not the inner dialer succeeds.
  int deletes = 0;
  int hangUps = 0;

  // While a refusal is set, the inner dialer never sees the call, so no entry is written.
  RasResult setEntryProperties(const std::string& e, const RasEntryProps& p) override {
    return failSetEntry ? RasResult::system(failSetEntry) : inner_.setEntryProperties(e, p);
  }
  RasResult getEntryProperties(const std::string& e, RasEntryProps& p) override { return inner_.getEntryProperties(e, p); }
  RasResult setEntryDialParams(const std::string& e, const std::string& u, const std::string& p) override {
    return inner_.setEntryDialParams(e, u, p);
  }
  RasResult getEntryDialParams(const std::string& e, RasDialParams& p) override { return inner_.getEntryDialParams(e, p); }
  RasResult dial(const RasDialParams& p, RasHandle& h, RasNotify n) override {
    if (failDial) {
      // Zeroing the handle means a refused dial leaves nothing for the caller to hang up.
      h = 0;
      return RasResult::system(failDial);
    }
    return inner_.dial(p, h, std::move(n));
  }
  RasResult connectStatus(RasHandle h, int& s, int& e) override { return inner_.connectStatus(h, s, e); }
  RasResult projection(RasHandle h, std::string& c, std::string& s) override { return inner_.projection(h, c, s); }
  // Counted before forwarding, so a hang-up the inner dialer rejects still counts.
  RasResult hangUp(RasHandle h, int w) override {
    ++hangUps;
    return inner_.hangUp(h, w);
  }
  RasResult validateEntryName(const std::string& e) override { return inner_.validateEntryName(e); }
  RasResult enumConnections(std::vector<RasConnInfo>& out) override { return inner_.enumConnections(out); }
  RasResult deleteEntry(const std::string& e) override {
    ++deletes;
    return inner_.deleteEntry(e);
  }
  RasResult statistics(RasHandle h, std::uint32_t& x, std::uint32_t& r) override { return inner_.statistics(h, x, r); }
  std::string statusText(int code) override { return inner_.statusText(code); }

 private:
  RasApi& inner_;
};

// Records which named steps ran: the network session's, and the connection's
// other steps (options, cleanup, L2TP check, line change) through hooks().
class RecordingSteps : public NetworkSession {
 public:
  // Step names in call order, so tests can check both presence and sequence.
  std::vector<std::string> calls;
  // Returned by the l2tpCheck hook.
  bool l2tpAvailable = true;
  // Makes the cleanBrowser hook throw after recording itself.
  bool cleanupThrows = false;
  // Runs inside each auto-change tick, after the tick is recorded.
  std::function<void()> onAutochange;
  // Counts option stores made through the hooks.
  int stores = 0;
  // The results that installRouteTypeRoutes and applyVpnDns report, so tests can make those steps
  // come out incomplete.
  bool routesComplete = true;
  bool dnsWritten = true;

  // The lambdas capture this, so this object must outlive the Connection that receives the hooks.
  ConnectionHooks hooks() {
    ConnectionHooks h;
    // The first callback counts the store of the main controls; the second ignores the flags.
    h.options = OptionsStore{[this](const MainControls&) { ++stores; }, [](const OptionFlags&) {}};
    h.cleanBrowser = [this] {
      calls.push_back("cleanBrowser");
      if (cleanupThrows) throw std::runtime_error("cleanup failed");
    };
    h.l2tpCheck = [this] {
      calls.push_back("l2tpCheck");
      return l2tpAvailable;
    };
    h.autoChangeTick = [this] {
      calls.push_back("autoChangeTimer");
      if (onAutochange) onAutochange();
    };
    return h;
  }

  void restoreAfterUncleanExit() override { calls.push_back("restoreAfterUncleanExit"); }
  void sizeRouteLists() override { calls.push_back("sizeRouteLists"); }
  void startupDns() override { calls.push_back("startupDns"); }
  // Setting ipv6Wanted here is what makes ipv6BlockInForce report true afterwards.
  void blockIpv6() override {
    calls.push_back("ipv6Block");
    ipv6Wanted = true;
  }
  bool ipv6BlockInForce() const override { return ipv6Wanted; }
  void giveIpv6Back() override { calls.push_back("giveIpv6Back"); }
  // Hands over the pending news and resets it to Nothing, so each piece of news is delivered once.
  Ipv6BlockNews takeIpv6BlockNews() override { return std::exchange(ipv6News, Ipv6BlockNews::Nothing); }
  bool ipv6Wanted = false;
  Ipv6BlockNews ipv6News = Ipv6BlockNews::Nothing;  // what the next connect is told
  void installGlobalRoute(bool global) override { calls.push_back(global ? "globalRoute" : "noGlobalRoute"); }
  // The server callback is only called when locking, so an unlock never asks for an address.
  void applyLocalLock(bool on, const std::function<std::string()>& server) override {
    calls.push_back(on ? "lock:" + server() : "unlock");
  }
  bool lockInForce() const override { return lockOn; }
  // Returns a default LockRepair, that is, nothing to repair.
  LockRepair holdLock() override {
    calls.push_back("holdLock");
    return {};
  }
  // Only set by tests; applyLocalLock records a call but does not change it.
  bool lockOn = false;
  bool installRouteTypeRoutes(const std::string& r) override {
    calls.push_back("routes:" + r);
    return routesComplete;
  }
  bool applyVpnDns() override {
    calls.push_back("vpnDns");
    return dnsWritten;
  }
  void releaseNetworkChanges() override { calls.push_back("release"); }
  // No name lookup: the host string comes back as given.
  std::string lookupHost(const std::string& host) override { return host; }
  void selectGlobalRoutes() override { calls.push_back("selectGlobalRoutes"); }
  void selectRouteSet(const std::string& name) override { calls.push_back("selectRouteSet:" + name); }
  void cleanUpRoutes() override { calls.push_back("cleanUpRoutes"); }
  void restoreLocalDns(bool) override { calls.push_back("restoreLocalDns"); }
  void putBackDnsServers() override { calls.push_back("putBackDnsServers"); }
  void putBackDefaultRoute() override { calls.push_back("putBackDefaultRoute"); }
  // The dial-up connections recorded and not forgotten yet, by entry name.
  std::vector<std::string> dialUps;
  void recordDialUp(const std::string& entry) override { dialUps.push_back(entry); }
  // std::erase removes every entry equal to the name, so duplicates go together.
  void forgetDialUp(const std::string& entry) override { std::erase(dialUps, entry); }
  // Counts exact matches only, so "routes:x" is not counted as "routes".
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c == name;
    return n;
  }
};

// Service requests answered from a script, recording what was asked.
class ScriptedRequests : public ConnectionRequests {
 public:
  // Consumed front first, one per ipCheck call.
  std::deque<std::string> ipcheckReplies;
  // Consumed front first; a queued nullopt is returned as it is.
  std::deque<std::optional<std::string>> statusReplies;
  // Counts every call, including those with no reply queued.
  int ipChecks = 0;
  std::vector<StatusReportFields> statusReports;
  std::vector<StopReportFields> stopReports;

  // The arguments are ignored; only the count and the queued replies matter.
  std::string ipCheck(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
    ++ipChecks;
    // With nothing queued the reply is empty, which the connection treats like an empty reply from
    // the node.
    if (ipcheckReplies.empty()) return "";
    std::string r = ipcheckReplies.front();
    ipcheckReplies.pop_front();
    return r;
  }
  std::optional<std::string> statusReport(const std::string&, const StatusReportFields& f) override {
    statusReports.push_back(f);
    // With nothing queued every report gets "ok".
    if (statusReplies.empty()) return std::string("ok");
    auto r = statusReplies.front();
    statusReplies.pop_front();
    return r;
  }
  void stopReport(const std::string&, const StopReportFields& f) override { stopReports.push_back(f); }
};

// Requests that take time on the virtual clock: the clock moves on by takesMs
// before the request goes out, and `meanwhile` runs once halfway through, as
// something happening while the request waits.
class TimedHttp : public HttpClient {
 public:
  TimedHttp(HttpClient& inner, VirtualScheduler& clock) : inner_(inner), clock_(clock) {}
  int takesMs = 0;
  std::function<void()> meanwhile;
  // The request goes out only after the whole delay. For example, takesMs 6000 moves the clock
  // 3000, runs meanwhile, then moves it 3000; 1001 splits as 500 then 501.
  HttpResponse send(const HttpRequest& request) override {
    if (takesMs > 0) {
      clock_.advance(takesMs / 2);
      // Taking meanwhile out before calling it means it runs only once, even if it sends another
      // request itself. takesMs stays set until a test clears it.
      if (auto happening = std::exchange(meanwhile, nullptr)) happening();
      clock_.advance(takesMs - takesMs / 2);
    }
    return inner_.send(request);
  }

 private:
  HttpClient& inner_;
  VirtualScheduler& clock_;
};

// One catalogue value: scrambled address, online rate, mark, protocol|mode, key.
inline std::string lineValue(const DeploymentSettings& d, const std::string& address, const std::string& markNum,
                             const std::string& l2tp = "1", const std::string& mode = "1",
                             const std::string& modeKey = "") {
  // The encoded address is followed by the fixed rate text. With markNum "4" and the defaults, the
  // value is the encoded address, then ",98%,4,1|1," with an empty key after the last comma.
  return encodeLineAddress(address, d) + ",98%," + markNum + "," + l2tp + "|" + mode + "," + modeKey;
}

// The program's mapping of states to controls, and the states seen, in order.
class RecordingControls : public ConnectionStateListener {
 public:
  explicit RecordingControls(MainControls& main) : inner_(main) {}
  // seen gets only real changes, but the program's controls and onChange get every call, including
  // from == to.
  void onConnectionStateChange(ConnectionState from, ConnectionState to) override {
    if (from != to) seen.push_back(std::string(nameOf(to)));
    inner_.onConnectionStateChange(from, to);
    if (onChange) onChange(to);
  }
  std::vector<std::string> seen;
  std::function<void(ConnectionState to)> onChange;  // a look at the connection at each change

 private:
  // The program's own control mapping, built over the main window's controls.
  ConnectionControls inner_;
};

class ConnectionFixture {
 public:
  // The VPN servers of the simulated machine.
  static constexpr const char* kGood = "203.0.113.11";    // accepts every test account
  static constexpr const char* kSilent = "203.0.113.99";  // never answers

  // With useRefNode the node starts before requests and the session host are chosen, because both
  // depend on it.
  explicit ConnectionFixture(bool useRefNode = false)
      : machine_(file_.path()),
        sim_(makeSimPlatform(machine_, scheduler_)),
        platform_(sim_->platform()),
        deployment_(demoDeployment()),
        tray(scheduler_),
        faulty(*platform_.ras) {
    // faulty already holds the sim's original dialer from the initializer list, so swapping it in
    // here does not make it wrap itself.
    platform_.ras = &faulty;
    platform_.http = &http;
    ctx = std::make_unique<AppContext>(platform_, scheduler_, dialogs, tray, deployment_, 7u);
    ras = std::make_unique<RasComponents>(faulty);
    if (useRefNode) startNode();
    // Chooses where service requests go: the HTTP chain aimed at the node, or the script.
    requests = useRefNode ? static_cast<ConnectionRequests*>(&httpRequests_) : &scripted;
    controls = std::make_unique<RecordingControls>(ctx->main);
    // The connection keeps references into ctx, ras, requests and steps; the destructor resets it
    // before any of them.
    connection = std::make_unique<Connection>(*ctx, lines, *ras, *requests, steps, steps.hooks(), controls.get());

    machine_.update([](nlohmann::json& doc) {
      nlohmann::json users{
          {"demo", "demo123"}, {"vpnuser01", "vpnpass01"}, {"radiuszel04\\demo", "demo123"}, {"crowded", "demo123"}};
      auto& servers = doc["ras"]["servers"];
      servers[kGood] = {{"users", users}, {"connect_ms", 1500}, {"tx_bytes_per_s", 1000}, {"rx_bytes_per_s", 4000}};
      for (int code : {619, 633, 720, 602})
        servers["203.0.113." + std::to_string(code % 100 + 100)] = {{"users", users}, {"error", code}};
      servers["203.0.113.50"] = {{"users", nlohmann::json::object()}};  // refuses everybody: 691
      // Addresses .21 to .27 accept the test accounts; the node's lines L0 to L4 use .21 to .25.
      for (int i = 21; i <= 27; ++i) servers["203.0.113." + std::to_string(i)] = {{"users", users}};
    });

    Session& s = ctx->session;
    s.languageIndex = 2;
    s.loginUser = "demo";
    s.loginPass = "demo123";
    s.userPeerIp = "198.18.0.7";
    s.reportInterval = "300000";
    // Without a node the host is port 9 on loopback, where nothing listens.
    s.mainHost = node ? node->hostPort() : "127.0.0.1:9";
    // The digests must match loginUser and loginPass; a test that changes the user has to
    // recompute both.
    s.checkDigestA =
        checkDigestAOf(userDigestOf("demo", deployment_), passDigestOf("demo123", deployment_), deployment_);
    s.checkDigestB = checkDigestBOf(s.checkDigestA, deployment_);
    MainControls& m = ctx->main;
    m.pptpRadio.setChecked(true);
    m.l2tpRadio.setChecked(false);
    // The default line is on kGood with mark "1", which gives the account's own credentials, so a
    // plain connect makes no line query.
    setCatalogue({{"HK-01", lineValue(deployment_, kGood, "1")}});
  }

  // The connection goes first because it refers to ras and ctx. The node stops before the sim is
  // reset.
  ~ConnectionFixture() {
    connection.reset();
    ras.reset();
    ctx.reset();
    if (node) node->stop();
    sim_.reset();
  }

  // One area "香港" with the given lines; the first line is selected.
  void setCatalogue(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string text = "[香港]\n";
    std::vector<std::string> names;
    for (const auto& [name, value] : lines) {
      text += name + "=" + value + "\n";
      names.push_back(name);
    }
    ctx->session.lineCatalogue = IniDocument::parse(text);
    ctx->main.areaBox.setItems({"香港"});
    ctx->main.areaBox.setItemIndex(0);
    ctx->main.lineBox.setItems(names);
    ctx->main.lineBox.setItemIndex(0);
  }
  void selectLine(const std::string& name) { ctx->main.lineBox.setText(name); }

  void advance(std::int64_t ms) { scheduler_.advance(ms); }
  // Requires all four controls in the dialling or connected arrangement; a mixed arrangement is
  // neither locked nor unlocked.
  bool locked() const {
    return !ctx->main.connectButton.enabled() && ctx->main.disconnectButton.enabled() && !ctx->main.lineBox.enabled() &&
           !ctx->main.lineTable.enabled();
  }
  bool unlocked() const {
    return ctx->main.connectButton.enabled() && !ctx->main.disconnectButton.enabled() && ctx->main.lineBox.enabled() &&
           ctx->main.lineTable.enabled();
  }
  // A failed name check is read as the name being taken by an existing entry. An empty name counts
  // as no entry without asking the dialer.
  bool entryExists() {
    return !connection->session().entryName.empty() && !faulty.validateEntryName(connection->session().entryName).ok();
  }
  std::string status() const { return ctx->main.statusLabel.text(); }
  MainTimers& timers() { return ctx->timers; }
  ConnectionTimers& connectionTimers() { return connection->timers(); }
  SimRasApi& simRas() { return sim_->ras(); }
  SimHotKeys& simHotKeys() { return sim_->hotKeys(); }
  SimMachine& machine() { return machine_; }
  Scheduler& scheduler() { return scheduler_; }
  const DeploymentSettings& deployment() const { return deployment_; }
  // Falls back to an empty object when the snapshot has no registry key.
  nlohmann::json registry() const { return machine_.snapshot().value("registry", nlohmann::json::object()); }

  // Only for a fixture built with the reference node, since node is dereferenced without a check.
  std::vector<refnode::RequestRecord> nodeRequests(const std::string& endpoint) const {
    std::vector<refnode::RequestRecord> out;
    for (auto& r : node->requests())
      if (r.endpoint == endpoint) out.push_back(r);
    return out;
  }

 private:
  // Two accounts share a password; "crowded" carries the too-many-computers marker that the node
  // puts in its status replies. Five lines at .21 to .25 all have mark "2", so each needs a line
  // query, and each answers it with the behaviour at its own index.
  void startNode() {
    refnode::NodeConfig config;
    refnode::Account demo;
    demo.password = "demo123";
    config.accounts["demo"] = demo;
    refnode::Account crowded = demo;
    crowded.statusMarker = refnode::Account::Marker::TooManyComputers;
    config.accounts["crowded"] = crowded;
    refnode::Area area;
    area.name = "香港";
    const char* behaviours[] = {"issue", "own", "second", "empty", "garbage"};
    for (int i = 0; i < 5; ++i) {
      refnode::Line line;
      line.name = "L" + std::to_string(i);
      line.server = "203.0.113." + std::to_string(21 + i);
      line.markNum = "2";
      line.l2tpStatus = "1";
      line.mode = "1";
      line.ipCheck = behaviours[i];
      area.lines.push_back(line);
    }
    config.areas.push_back(area);
    node = std::make_unique<refnode::RefNode>(config, deployment_);
    // The constructor throws rather than continuing with a fixture that has no node.
    if (!node->start(0)) throw std::runtime_error("reference node did not start");
  }

  // Declared first because machine_ is built from its path.
  TempMachineFile file_;
  VirtualScheduler scheduler_;
  SimMachine machine_;
  std::unique_ptr<SimPlatform> sim_;
  Platform platform_;
  DeploymentSettings deployment_;
  CurlHttpClient curl_;

 public:
  // Public so tests can wrap or inspect it; the service chain below is built on it.
  ShortTimeoutHttp http{curl_};
  // Public so tests can set takesMs and meanwhile.
  TimedHttp timedHttp{http, scheduler_};

 private:
  // Service requests are blocking calls of the scheduler, as in the program.
  BlockingHttp blockingHttp_{timedHttp, scheduler_};
  // Converts through the sim platform's code page, so platform_ must be set up before this member.
  CodePageHttp serviceHttp_{blockingHttp_, *platform_.codePage};
  HttpConnectionRequests httpRequests_{serviceHttp_};

 public:
  FakeDialogs dialogs;
  FakeTray tray;
  FaultyRas faulty;
  RecordingSteps steps;
  LineList lines;
  ScriptedRequests scripted;
  std::unique_ptr<refnode::RefNode> node;
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<RasComponents> ras;
  // Points at scripted or httpRequests_, both members that outlive the connection.
  ConnectionRequests* requests = nullptr;
  std::unique_ptr<RecordingControls> controls;
  std::unique_ptr<Connection> connection;
};

}  // namespace zq::conntest
