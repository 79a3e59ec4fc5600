/*
 * Drives the main window through its life. onCreate restores the network, runs the login and
 * builds the dialer, and closes at once without a successful login. onShow arms a timer whose tick
 * does the first-show work once. onClose and onSessionEnd both end in runExitSteps, which cleans
 * up and ends the process. Steps run inside guardStep, so one failing step does not stop the ones
 * after it. Wired parts are optional through callIfSet, except those fetched with required, whose
 * absence throws into the step's guard.
 */
#include "app/main_form.h"

#include "platform/diag_log.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/convert.h"
#include "core/options_check.h"
#include "core/settings_store.h"
#include "app/line_refresh.h"
#include "app/update_reminder.h"
#include "app/web_page.h"
#include "platform/text_file.h"
#include "service/digests.h"

namespace zq {

namespace {

// Calls an optional std::function part only when it holds a target; an empty part is a silent
// no-op, so a missing stopBatchTesting just skips that step.
template <typename Fn, typename... Args>
void callIfSet(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

// A part every program has: missing, it is an error the step's guard logs.
template <typename Fn>
const Fn& required(const Fn& fn, const char* what) {
  // Throws rather than returning an empty function, so the surrounding guard logs which part is
  // missing instead of a bare std::bad_function_call.
  if (!fn) throw std::logic_error(std::string("the main window has no part for ") + what);
  return fn;
}

// Runs the exit steps one by one, each in its own guard. At the end of a
// session, which has only a few seconds, it logs the time each took and the total.
class TimedSteps {
 public:
  TimedSteps(Scheduler& clock, bool logTimes)
      : clock_(clock), logTimes_(logTimes), started_(clock.nowMs()), last_(started_) {}
  // The step runs in its guard first, so a step that throws is still timed. Each figure is the gap
  // since the previous step: with last_ at 1000 and now at 1120 it logs 120 ms and moves last_ to
  // 1120.
  void run(std::string_view name, const std::function<void()>& step) {
    guardStep(name, step);
    if (!logTimes_) return;
    const std::int64_t now = clock_.nowMs();
    logInfo(std::string(name) + ": " + std::to_string(now - last_) + " ms");
    last_ = now;
  }
  void logTotal() {
    if (logTimes_) logInfo("exit steps: " + std::to_string(clock_.nowMs() - started_) + " ms in all");
  }

 private:
  Scheduler& clock_;
  bool logTimes_;
  std::int64_t started_;
  std::int64_t last_;
};

constexpr const char* kMainTopPage = "/zelqonclient/maintop.htm";
constexpr const char* kNewsPage = "/zelqonclient/news.htm";

}  // namespace

// A must be stored before B, because B is derived from the A just stored.
void computeCheckDigests(Session& session, const DeploymentSettings& deployment) {
  session.checkDigestA = checkDigestAOf(session.userDigest, session.passDigest, deployment);
  session.checkDigestB = checkDigestBOf(session.checkDigestA, deployment);
}

MainForm::MainForm(AppContext& ctx, MainFormParts parts, NetworkSession& network, MainFormShell shell)
    : ctx_(ctx), parts_(std::move(parts)), network_(network), shell_(std::move(shell)) {
  ctx_.timers.firstShowTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onFirstShowTick(); }); });
  ctx_.timers.updateReminderTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onUpdateReminderTick(); }); });
}

void MainForm::onCreate() {
  // Runs before the login, so the network is restored even when the login fails and the window
  // closes.
  guardStep("main window: restoring the network after an unclean exit", [&] { network_.restoreAfterUncleanExit(); });
  ctx_.main.caption = ctx_.appTitle();
  callIfSet(parts_.runLogin);
  callIfSet(parts_.createDialer);
  // Without a successful login the window asks to close and skips the tray and the network watch.
  if (!ctx_.session.loginOk) {
    callIfSet(shell_.close);
    return;
  }
  ctx_.tray.setEnabled(true);
  ctx_.tray.setHint(ctx_.main.caption);
  // A missing network watch throws into this guard and is logged; the route lists are still sized.
  guardStep("main window: watching the network", [&] { required(parts_.startNetworkWatch, "the network watch")(); });
  // The list rows carry their records by construction of the list model.
  guardStep("main window: sizing the route lists", [&] { network_.sizeRouteLists(); });
}

void MainForm::onShow() {
  showMarker_ = true;
  ctx_.timers.firstShowTimer.setEnabled(true);
}

void MainForm::onFirstShowTick() {
  // A tick arriving after the work is done, or before onShow, does nothing.
  if (!showMarker_) return;
  // When loading the areas fails, the first area is selected if there is one and its list is still
  // filled.
  if (!guardStep("first show: loading the areas", [&] { callIfSet(parts_.loadAreas); })) {
    guardStep("first show: falling back to the first area", [&] {
      if (ctx_.main.areaBox.count() > 0) ctx_.main.areaBox.setItemIndex(0);
      callIfSet(parts_.onAreaBoxChange);
    });
  }
  guardStep("first show: opening the remembered area title", [&] { callIfSet(parts_.clickFirstShowTitle); });
  guardStep("first show: check digests", [&] { computeCheckDigests(ctx_.session, ctx_.deployment); });
  guardStep("first show: routing type", [&] { callIfSet(parts_.onRouteTypeBoxChange); });
  guardStep("first show: line label", [&] {
    ctx_.main.connectedLineLabel.setText(ctx_.texts.text("main.connectedLinePrefix") + ctx_.main.lineBox.text());
  });
  guardStep("first show: reading the local DNS", [&] { network_.startupDns(); });
  guardStep("first show: loading the options", [&] { required(parts_.options.loadOptions, "loading the options")(ctx_.main, ctx_.options); });
  guardStep("first show: web pages", [&] {
    bannerView.navigate("http://" + ctx_.session.mainHost + kMainTopPage);
    newsView.navigate("http://" + ctx_.session.mainHost + kNewsPage);
  });
  showMarker_ = false;
  ctx_.timers.firstShowTimer.setEnabled(false);
}

void MainForm::onKeyPress(char key) {
  if (key == 13) callIfSet(parts_.onConnectButtonClick);
}

bool MainForm::onCloseQuery() {
  // vpnConnected is tested for a target before it is called; with no such part the connection
  // question is skipped.
  if (parts_.vpnConnected && parts_.vpnConnected()) {
    if (!ctx_.dialogs.question(ctx_.texts.text("main.closeWhileConnected"))) {
      callIfSet(shell_.minimize);
      return false;
    }
  }
  // checkOptions yields a message only when an option fails; the message is shown and the close
  // refused.
  if (auto failed = checkOptions(ctx_.main, ctx_.texts)) {
    ctx_.dialogs.warning(*failed);
    return false;
  }
  return true;
}

// Stores the selected indices as text, so no selection is stored as "-1".
void MainForm::writeMachineChoice() {
  MachineKey key(*ctx_.platform.registry);
  key.writeString("AREACombobox2", std::to_string(ctx_.main.areaBox.itemIndex()));
  key.writeString("IPCombobox2", std::to_string(ctx_.main.lineBox.itemIndex()));
}

void MainForm::deleteProgramFile(const char* name) {
  if (shell_.programDir.empty()) return;
  std::error_code ec;
  // The error_code overload means a missing file or a failed delete is ignored rather than thrown.
  std::filesystem::remove(pathFromUtf8(shell_.programDir) / name, ec);
}

void MainForm::onClose() { runExitSteps(false); }

void MainForm::onUndoOwedChanged(bool owed) {
  if (owed) {
    callIfSet(shell_.holdSessionEnd, ctx_.texts.text("main.restoringNetwork"));
  } else if (!sessionEnding_) {
    callIfSet(shell_.releaseSessionEnd);
  }
}

void MainForm::onSessionEnd() {
  logInfo("the user's session is ending: running the exit steps");
  // Set before the hold, so an owed-changed call during the steps cannot release the session end
  // early.
  sessionEnding_ = true;
  // The system ends the process a few seconds after it told the window; while
  // the steps run it shows why the window holds the end up.
  callIfSet(shell_.holdSessionEnd, ctx_.texts.text("main.restoringNetwork"));
  runExitSteps(true);
}

void MainForm::runExitSteps(bool sessionEnding) {
  TimedSteps steps(ctx_.scheduler, sessionEnding);
  if (sessionEnding) {
    // What outlives a restart first, then the default route; the rest after.
    steps.run("exit: putting the DNS servers back", [&] { network_.putBackDnsServers(); });
    steps.run("exit: putting the default route back", [&] { network_.putBackDefaultRoute(); });
  }
  // The area, line and options are saved only after a successful login; the clean-up below runs
  // regardless.
  if (ctx_.session.loginOk) {
    steps.run("exit: remembering the area and line", [&] { writeMachineChoice(); });
    // The close query has checked the options already; a failure while storing
    // must not keep the connection and routes from being cleaned up. A session
    // that is ending asks nothing: options that do not pass are not stored.
    const bool storable = !sessionEnding || guardStepOr("exit: checking the options", false, [&] {
                            return !checkOptions(ctx_.main, ctx_.texts).has_value();
                          });
    if (storable) {
      steps.run("exit: storing the options", [&] {
        saveOptions(ctx_.main, ctx_.texts, ctx_.dialogs, ctx_.options, parts_.options.storeOptions);
      });
    } else {
      logWarn("exit: the options do not pass their check; not stored as the session ends");
    }
  }
  steps.run("exit: releasing the hotkey", [&] { required(parts_.options.releaseHotkey, "releasing the hotkey")(); });
  steps.run("exit: stopping the line test", [&] { callIfSet(parts_.stopBatchTesting); });
  steps.run("exit: removing the routes", [&] { network_.cleanUpRoutes(); });
  steps.run("exit: restoring the local DNS", [&] { network_.restoreLocalDns(!sessionEnding); });
  steps.run("exit: hanging up", [&] { callIfSet(parts_.hangUpEntry); });
  // Not before: IPv6 would leave beside the line while it is still up.
  steps.run("exit: giving IPv6 back", [&] { network_.giveIpv6Back(); });
  steps.run("exit: removing the tray icon", [&] { ctx_.tray.setEnabled(false); });
  // Each batch file gets its own guarded step, so a failure on delroute.bat does not skip
  // route.bat.
  for (const char* file : kRouteBatchFiles)
    steps.run("exit: deleting a route batch file", [&] { deleteProgramFile(file); });
  steps.run("exit: releasing the dialer", [&] { callIfSet(parts_.destroyDialer); });
  steps.logTotal();
  if (sessionEnding) guardStep("exit: the session may end", [&] { callIfSet(shell_.releaseSessionEnd); });
  // Exit code 0 ends the process at once, for a user close as well as a session end.
  callIfSet(shell_.exitProcess, 0);
}

void MainForm::onAboutItemClick() {
  ctx_.dialogs.messageWithCaption(ctx_.aboutText(), ctx_.texts.text("main.aboutCaption"));
}

void MainForm::onTopUpItemClick() {
  openWebPage(ctx_, ctx_.deployment.shopPage);
}

void MainForm::onChangePasswordItemClick() { required(parts_.options.showChangePassword, "the change-password window")(); }

void MainForm::onRefreshLinesItemClick() {
  zq::onRefreshLinesItemClick(ctx_, parts_.downloadLineList, [this] {
    // A new catalogue: rebuild the areas and list the current area's lines.
    if (!guardStep("line list refresh: loading the areas", [&] { callIfSet(parts_.loadAreas); })) {
      if (ctx_.main.areaBox.count() > 0) ctx_.main.areaBox.setItemIndex(0);
    }
    callIfSet(parts_.onAreaBoxChange);
  });
}

void MainForm::onAdvancedSettingsItemClick() { required(parts_.options.showAdvancedSettings, "the advanced settings window")(); }

void MainForm::onForceL2tpItemClick() { required(parts_.options.onForceL2tpItemClick, "forcing the L2TP settings")(); }

void MainForm::onChangeLineItemClick() { required(parts_.options.onChangeLineItemClick, "the line change")(); }

void MainForm::onTrayExitItemClick() {
  if (parts_.vpnConnected && parts_.vpnConnected()) callIfSet(parts_.onDisconnectButtonClick);
  callIfSet(shell_.close);
}

void MainForm::onTrayShowItemClick() { ctx_.tray.restoreFromTray(); }

void MainForm::onUpdateReminderTick() { zq::onUpdateReminderTick(ctx_); }

}  // namespace zq
