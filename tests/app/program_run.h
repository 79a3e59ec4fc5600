#pragma once
// One run of the real program over a machine file, put together as the
// desktop client does: the one-client claim first, then the machine, then the
// Program (route sets, network session, line change, main window) over the
// simulated platform, with the network, registry and dialer calls countable
// and killable. The login window's real logic runs over a stand-in service;
// the option windows are driven as a user would. A killed run stops reaching
// the machine at the chosen call, as a process killed there would.
#include <memory>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "app/login_form.h"
#include "app/program.h"
#include "client_run.h"
#include "platform/posix/lock_file_claim.h"
#include "platform/sim/sim_hotkeys.h"

namespace zq::nettest {

// The line-change hotkey the runs store in the options.
inline constexpr const char* kHotkeyName = "F8";
inline constexpr std::uint32_t kHotkeyCode = 119;
inline constexpr const char* kOtherEntry = "Office VPN";
inline constexpr const char* kOtherServer = "198.51.100.200";

// No service request of these runs goes over HTTP: the login has its stand-in
// and the lines dial with the account's own credentials.
class NoService : public HttpClient {
 public:
  HttpResponse send(const HttpRequest&) override { return {}; }
};

// The service as the login sees it: a node that answers discovery, accepts
// the account and hands out the catalogue of the test lines.
inline LoginRequests standInService(const DeploymentSettings& deployment) {
  std::string catalogue = "[香港]\n";
  for (const char* s : {kServers[0], kServers[1], kRefusing})
    catalogue += std::string("L") + s + "=" + encodeLineAddress(s, deployment) + ",98%,1,1|1,\n";
  LoginRequests r;
  r.netCheck = [](std::string_view) {
    return std::string("192.0.2.50-") + kDirect + "|2020.5-1-0-300000|127.0.0.1:9|(http://127.0.0.1:9/new.exe)|0";
  };
  r.accountCheck = [](Session&, std::string_view, std::string_view) { return std::string("2030-01-01"); };
  r.downloadLineList = [catalogue](const Session&, std::string_view) { return catalogue; };
  return r;
}

struct ProgramRun {
  ProgramRun(const std::string& machinePath, long killAt)
      : claim(LockFileClaim::besideMachine(machinePath)),
        machine(machinePath, SimMachine::Sync::Fast),
        sim(makeSimPlatform(machine, scheduler)),
        ip(*sim->platform().ipHelper, kill),
        registry(*sim->platform().registry, kill),
        ras(*sim->platform().ras, kill),
        ipv6Block(*sim->platform().ipv6Block, kill),
        platform(withKillables(sim->platform())),
        deployment(demoDeployment()),
        ctx(platform, scheduler, dialogs, tray, deployment, 7u) {
    kill.killAt = killAt;
    MainFormShell shell;
    shell.exitProcess = [this](int code) { exitCodes.push_back(code); };
    program = std::make_unique<Program>(
        ctx, RouteStore(IniDocument::parse("[games]\n1=192.0.2.0|255.255.255.0\n2=198.18.0.0|255.254.0.0\n")),
        [this] { login(); }, std::move(shell));
    // As the front-end shows the advanced settings: the user picks a DNS radio and presses OK.
    program->windows.setWindows(OptionWindows{
        [this](AdvancedSettingsForm& form, std::function<void()>&) {
          form.onShow();
          form.controls.check(*form.controls.radios[dnsRadio]);
          form.onOkButtonClick();
        },
        {}});
  }
  ~ProgramRun() { program.reset(); }

  Platform withKillables(Platform p) {
    p.ipHelper = &ip;
    p.registry = &registry;
    p.ras = &ras;
    p.ipv6Block = &ipv6Block;
    p.http = &http;
    return p;
  }

  // The login window's logic, the user typing the account and pressing the button.
  void login() {
    LoginForm form(ctx, standInService(deployment), LoginShell{});
    form.onCreate();
    form.onShow();
    form.controls.userNameEdit.setText("demo");
    form.controls.passwordEdit.setText("demo123");
    form.onLoginButtonClick();
  }

  // The desktop client's start: the window's creation (the restore, the
  // login, the dialer), the advanced settings loaded, the window shown and its
  // first-show work done.
  void start() {
    // A second client ends before it touches anything: these runs never overlap.
    if (!claim.held()) throw std::logic_error("another run holds the machine's claim");
    form().onCreate();
    program->windows.loadAdvancedSettings();
    form().onShow();
    scheduler.advance(1000);
  }
  // The window closed by the user (the question answered yes), or the
  // session's end.
  void exit(bool sessionEnds) {
    if (sessionEnds) {
      form().onSessionEnd();
    } else if (form().onCloseQuery()) {
      form().onClose();
    }
  }

  MainForm& form() { return program->parts.mainForm; }
  Connection* connection() { return program->parts.connection(); }
  bool connected() { return program->parts.vpnConnected(); }
  // The user clicks a row of the line list.
  void chooseLine(int row) {
    program->parts.lineList.setFocusedIndex(row);
    program->parts.lineSelection.onLineTableClick();
  }
  void chooseRouteType(int index) {
    ctx.main.routeTypeBox.setItemIndex(index);
    program->parts.lineSelection.onRouteTypeBoxChange();
  }
  void chooseDns(int radio) {
    dnsRadio = radio;
    form().onAdvancedSettingsItemClick();
  }

  KillSwitch kill;
  LockFileClaim claim;  // before the machine is opened, as the real start takes it
  VirtualScheduler scheduler;
  SimMachine machine;
  std::unique_ptr<SimPlatform> sim;
  KillableIpHelper ip;
  KillableRegistry registry;
  KillableRas ras;
  KillableIpv6Block ipv6Block;
  NoService http;
  Platform platform;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  std::unique_ptr<Program> program;
  int dnsRadio = 0;
  std::vector<int> exitCodes;
};

// What the client may leave changed: the routes, every "NameServer" value and
// the dial-up connections that are up (by entry name).
struct MachineState {
  NetworkState network;
  std::multiset<std::string> dialUps;
  bool operator==(const MachineState&) const = default;
};

inline std::multiset<std::string> dialUpsOf(const std::string& machinePath) {
  SimMachine machine(machinePath, SimMachine::Sync::Fast);
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  std::vector<RasConnInfo> open;
  sim->ras().enumConnections(open);
  std::multiset<std::string> out;
  for (const auto& c : open) out.insert(c.entryName);
  return out;
}

inline MachineState machineStateOf(const std::string& machinePath) {
  return {stateOf(machinePath), dialUpsOf(machinePath)};
}

inline std::string describe(const MachineState& s) {
  std::string out = describe(s.network);
  for (const auto& e : s.dialUps) out += "  dial-up \"" + e + "\" up\n";
  return out;
}

// Another program's dial-up connection to its own server, up before the
// client starts: it has its own entry and no default route of its own.
inline void dialOtherProgram(const std::string& machinePath) {
  SimMachine machine(machinePath, SimMachine::Sync::Fast);
  machine.update([](nlohmann::json& doc) {
    doc["ras"]["servers"][kOtherServer] = {{"users", {{"office", "office123"}}}, {"connect_ms", 500}, {"client_ip", "10.20.0.9"}};
  });
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  RasEntryProps other;
  other.deviceType = "vpn";
  other.deviceName = "WAN Miniport (PPTP)";
  other.localPhoneNumber = kOtherServer;
  other.remoteDefaultGateway = false;
  RasHandle handle = 0;
  sim->ras().setEntryProperties(kOtherEntry, other);
  sim->ras().dial({kOtherEntry, kOtherServer, "office", "office123"}, handle, {});
  scheduler.advance(3000);
}

}  // namespace zq::nettest
