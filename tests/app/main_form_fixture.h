/*
 * Builds a main window over an in-memory registry, a small character mapping, a recording URL
 * opener, a virtual scheduler and fake dialogs and tray, so tests can run its events without a
 * real machine. Every part callback, every network step and the tray append their names to one
 * shared steps vector, so a test can check the exact order of what happened. MainFormRig sets the
 * platform pointers and deployment fields first and only then creates the AppContext and MainForm,
 * because both take references to them. Tests steer the callbacks through plain rig fields
 * (loginSucceeds, loadAreasFails, refreshBody, connected), set before driving an event.
 */
#pragma once
// A main window wired to recording parts, over a small in-memory machine and
// virtual time: tests drive its events and read what happened, in order.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "app/main_form.h"
#include "platform/virtual_scheduler.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/memory_registry.h"
#include "support/recording_seams.h"

namespace zq::testing {

// Converts the few Simplified characters the window's texts use.
class SmallCharMapping : public CharMapping {
 public:
  // Copies the input and replaces every occurrence of each table entry in turn, so characters
  // outside the table pass through unchanged; for example "岚鲸" becomes "嵐鯨". It always returns a
  // value and never an empty optional.
  std::optional<std::string> toTraditional(const std::string& s) override {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"岚", "嵐"}, {"鲸", "鯨"}, {"态", "態"}, {"关", "關"}, {"于", "於"}, {"连", "連"},
        {"闭", "閉"}, {"断", "斷"}, {"确", "確"}, {"吗", "嗎"}, {"节", "節"}, {"点", "點"},
        {"线", "線"}, {"时", "時"}, {"间", "間"}, {"换", "換"}, {"启", "啟"}, {"拨", "撥"},
        {"动", "動"}, {"更", "更"}, {"新", "新"}, {"提", "提"}, {"经", "經"}, {"议", "議"},
        {"载", "載"}, {"务", "務"}, {"续", "續"}, {"费", "費"}};
    std::string out = s;
    // Each search resumes after the text just inserted (at + to.size()), so replaced text is not
    // scanned again; the table's entries that map a character to itself would otherwise be found
    // at the same spot forever.
    for (auto& [from, to] : table)
      for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
  }
};

// Every network step logs its name.
class RecordingNetwork : public NetworkSession {
 public:
  // Keeps a reference to the rig's steps vector, which is declared before the network member and
  // so is already built when this runs.
  explicit RecordingNetwork(std::vector<std::string>& steps) : steps_(steps) {}
  void restoreAfterUncleanExit() override { steps_.push_back("restoreAfterUncleanExit"); }
  void sizeRouteLists() override { steps_.push_back("sizeRouteLists"); }
  void startupDns() override { steps_.push_back("startupDns"); }
  void selectGlobalRoutes() override { steps_.push_back("selectGlobalRoutes"); }
  void selectRouteSet(const std::string& name) override { steps_.push_back("selectRouteSet:" + name); }
  void recordDialUp(const std::string& entry) override { steps_.push_back("recordDialUp:" + entry); }
  void forgetDialUp(const std::string& entry) override { steps_.push_back("forgetDialUp:" + entry); }
  void blockIpv6() override { steps_.push_back("blockIpv6"); }
  void giveIpv6Back() override { steps_.push_back("giveIpv6Back"); }
  // This, and the IPv6 news and lock queries below, always report that nothing is in force and are
  // not logged.
  bool ipv6BlockInForce() const override { return false; }
  Ipv6BlockNews takeIpv6BlockNews() override { return Ipv6BlockNews::Nothing; }
  void installGlobalRoute(bool) override { steps_.push_back("installGlobalRoute"); }
  void applyLocalLock(bool, const std::function<std::string()>&) override { steps_.push_back("applyLocalLock"); }
  bool lockInForce() const override { return false; }
  LockRepair holdLock() override {
    steps_.push_back("holdLock");
    return {};
  }
  // Returns the host unchanged and, like the route and VPN DNS calls below, always succeeds
  // without logging.
  std::string lookupHost(const std::string& host) override { return host; }
  bool installRouteTypeRoutes(const std::string&) override { return true; }
  bool applyVpnDns() override { return true; }
  void releaseNetworkChanges() override { steps_.push_back("releaseNetworkChanges"); }
  void cleanUpRoutes() override { steps_.push_back("cleanUpRoutes"); }
  // The flag goes into the step name, so tests can tell a session end, which restores quietly,
  // from an ordinary close.
  void restoreLocalDns(bool tellUser) override { steps_.push_back(tellUser ? "restoreLocalDns" : "restoreLocalDns quietly"); }
  void putBackDnsServers() override { steps_.push_back("putBackDnsServers"); }
  void putBackDefaultRoute() override { steps_.push_back("putBackDefaultRoute"); }

 private:
  std::vector<std::string>& steps_;
};

struct MainFormRig {
  // The order matters: platform pointers and deployment values are set before ctx is made, and ctx
  // exists before form, which takes *ctx.
  explicit MainFormRig(bool loginSucceeds = true) : loginSucceeds(loginSucceeds) {
    platform.registry = &registry;
    platform.charMapping = &mapping;
    platform.urlOpener = &urls;
    deployment.saltC = "hmpdeaj";
    deployment.saltD = "xsobfcu";
    deployment.shopPage = "http://shop.example:8080/product/index";
    tray.steps = &steps;
    // The folder name includes the rig's address, so rigs that exist at the same time get separate
    // folders.
    programDir = std::filesystem::temp_directory_path() /
                 ("zq_main_form_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(programDir);
    ctx = std::make_unique<AppContext>(platform, scheduler, dialogs, tray, deployment, 7);
    form = std::make_unique<MainForm>(*ctx, parts(), network, shell());
  }
  // Passing an error_code makes remove_all report failure without throwing out of the destructor.
  ~MainFormRig() {
    std::error_code ec;
    std::filesystem::remove_all(programDir, ec);
  }

  MainFormParts parts() {
    MainFormParts p;
    // Builds a callback that logs the given name; it stores the pointer, so it is meant to be
    // given string literals.
    auto log = [this](const char* name) { return [this, name] { steps.push_back(name); }; };
    // Fakes the login result and fills the session with the host and the two digests that the
    // first show turns into check digests.
    p.runLogin = [this] {
      steps.push_back("login");
      Session& s = ctx->session;
      s.loginOk = loginSucceeds;
      s.mainHost = "10.1.2.3:8080";
      s.userDigest = "u-digest";
      s.passDigest = "p-digest";
    };
    p.createDialer = log("createDialer");
    p.destroyDialer = log("destroyDialer");
    p.startNetworkWatch = log("startNetworkWatch");
    // When loadAreasFails is set it throws, so the form's fallback can be tested; otherwise it
    // offers two areas and selects the second.
    p.loadAreas = [this] {
      steps.push_back("loadAreas");
      if (loadAreasFails) throw std::runtime_error("Invalid data type for 'AREACombobox2'");
      ctx->main.areaBox.setItems({"香港", "日本"});
      ctx->main.areaBox.setItemIndex(1);
    };
    // Logs the area text so tests see which area the form chose.
    p.onAreaBoxChange = [this] { steps.push_back("onAreaBoxChange:" + ctx->main.areaBox.text()); };
    // Selects the second of two lines, which makes "JP-02" the line named in the connected-line
    // label.
    p.clickFirstShowTitle = [this] {
      steps.push_back("clickFirstShowTitle");
      ctx->main.lineBox.setItems({"JP-01", "JP-02"});
      ctx->main.lineBox.setItemIndex(1);
    };
    p.onRouteTypeBoxChange = log("onRouteTypeBoxChange");
    // Returns refreshBody as the downloaded list; tests clear it to get the refresh failure
    // message.
    p.downloadLineList = [this](const Session&) {
      steps.push_back("downloadLineList");
      return refreshBody;
    };
    // Reads the connected flag; both disconnect callbacks below clear it, so tests can see whether
    // a close hung up.
    p.vpnConnected = [this] { return connected; };
    p.onConnectButtonClick = log("onConnectButtonClick");
    p.onDisconnectButtonClick = [this] { steps.push_back("onDisconnectButtonClick"); connected = false; };
    p.hangUpEntry = [this] { steps.push_back("hangUpEntry"); connected = false; };
    p.stopBatchTesting = log("stopBatchTesting");
    p.options.loadOptions = [this](MainControls&, OptionFlags&) { steps.push_back("loadOptions"); };
    // Only the controls half logs "storeOptions"; the flags half does nothing.
    p.options.storeOptions = OptionsStore{[this](const MainControls&) { steps.push_back("storeOptions"); }, [](const OptionFlags&) {}};
    p.options.releaseHotkey = log("releaseHotkey");
    p.options.showChangePassword = log("changepassword");
    p.options.showAdvancedSettings = log("advancedsettings");
    p.options.onForceL2tpItemClick = log("onForceL2tpItemClick");
    p.options.onChangeLineItemClick = log("onChangeLineItemClick");
    return p;
  }

  MainFormShell shell() {
    MainFormShell s;
    // As the window does: the query, then the close handler when it passes.
    s.close = [this] {
      steps.push_back("close");
      if (form->onCloseQuery()) form->onClose();
    };
    s.minimize = [this] { steps.push_back("minimize"); };
    // exitCode starts at -1, so it keeps that value when the process never ended.
    s.exitProcess = [this](int code) { steps.push_back("exit " + std::to_string(code)); exitCode = code; };
    s.holdSessionEnd = [this](const std::string& reason) { steps.push_back("hold:" + reason); };
    s.releaseSessionEnd = [this] { steps.push_back("release hold"); };
    s.programDir = programDir.string();
    return s;
  }

  // Writes a small batch file into the program folder, so tests can check that cleanup deletes it.
  void touch(const std::string& file) { std::ofstream(programDir / file) << "route print\r\n"; }
  bool exists(const std::string& file) const { return std::filesystem::exists(programDir / file); }
  // Reads a value under the client's key in the LocalMachine hive and returns "<absent>" when it
  // is not there.
  std::string machineValue(const std::string& name) const {
    const RegValue* v = registry.value(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient", name);
    return v ? v->str : "<absent>";
  }
  // Create the window and let the first show finish.
  void createAndShow() {
    // Advancing 1000 ms lets the first-show timer fire; at 999 ms nothing has run yet.
    form->onCreate();
    form->onShow();
    scheduler.advance(1000);
  }

  bool loginSucceeds;
  bool loadAreasFails = false;
  std::string refreshBody = "[日本]\nJP-01=abc,90%\n";
  bool connected = false;
  int exitCode = -1;
  // One log shared by the part callbacks, the network and the tray, in call order.
  std::vector<std::string> steps;

  MemoryRegistry registry;
  SmallCharMapping mapping;
  RecordingUrlOpener urls;
  Platform platform;
  VirtualScheduler scheduler;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  RecordingNetwork network{steps};
  std::filesystem::path programDir;
  // ctx and form are declared last, so they are destroyed first, form before ctx and both before
  // the parts they refer to.
  std::unique_ptr<AppContext> ctx;
  std::unique_ptr<MainForm> form;
};

}  // namespace zq::testing
