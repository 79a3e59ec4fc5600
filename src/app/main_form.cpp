#include "app/main_form.h"

#include "platform/diag_log.h"

#include <filesystem>
#include <system_error>

#include "core/convert.h"
#include "core/options_check.h"
#include "core/settings_store.h"
#include "app/line_refresh.h"
#include "app/update_reminder.h"
#include "service/digests.h"

namespace zq {

namespace {

template <typename Fn, typename... Args>
void callIfSet(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

constexpr const char* kMainTopPage = "/zelqonclient/maintop.htm";
constexpr const char* kNewsPage = "/zelqonclient/news.htm";

}  // namespace

void computeCheckDigests(Session& session, const DeploymentSettings& deployment) {
  session.checkdigesta = checkdigestaof(session.userdigest, session.passdigest, deployment);
  session.checkdigestb = checkdigestbof(session.checkdigesta, deployment);
}

MainForm::MainForm(AppContext& ctx, MainFormParts parts, MainFormLaterSteps& later, MainFormShell shell)
    : ctx_(ctx), parts_(std::move(parts)), later_(later), shell_(std::move(shell)) {
  ctx_.timers.mainshow.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { mainshowTimer(); }); });
  ctx_.timers.vercheck.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { vercheckTimer(); }); });
}

void MainForm::FormCreate() {
  guardStep("main window: restoring the network after an unclean exit", [&] { later_.loadiphelper(); });
  ctx_.main.caption = ctx_.appTitle();
  callIfSet(parts_.runLogin);
  callIfSet(parts_.createDialer);
  if (!ctx_.session.loginok) {
    callIfSet(shell_.close);
    return;
  }
  ctx_.tray.setEnabled(true);
  ctx_.tray.setHint(ctx_.main.caption);
  // The list rows carry their records by construction of the list model.
  guardStep("main window: sizing the route lists", [&] { later_.sizerouterlists(); });
}

void MainForm::FormShow() {
  showMarker_ = true;
  ctx_.timers.mainshow.setEnabled(true);
}

void MainForm::mainshowTimer() {
  if (!showMarker_) return;
  if (!guardStep("first show: loading the areas", [&] { callIfSet(parts_.loadAreas); })) {
    guardStep("first show: falling back to the first area", [&] {
      if (ctx_.main.AreaTxt2.count() > 0) ctx_.main.AreaTxt2.setItemIndex(0);
      callIfSet(parts_.AreaTxt2Change);
    });
  }
  guardStep("first show: opening the remembered area title", [&] { callIfSet(parts_.clickFirstShowTitle); });
  guardStep("first show: check digests", [&] { computeCheckDigests(ctx_.session, ctx_.deployment); });
  guardStep("first show: routing type", [&] { callIfSet(parts_.routetypeChange); });
  guardStep("first show: line label", [&] {
    ctx_.main.linelabel.setText(ctx_.texts.pick("Line:", "当前节点：") + ctx_.main.IPAddrTxt.text());
  });
  guardStep("first show: reading the local DNS", [&] { later_.getlocaldns(); });
  guardStep("first show: loading the options", [&] { later_.loadOptions(ctx_.main, ctx_.options); });
  guardStep("first show: web pages", [&] {
    web1.navigate("http://" + ctx_.session.mainhost + kMainTopPage);
    web2.navigate("http://" + ctx_.session.mainhost + kNewsPage);
  });
  showMarker_ = false;
  ctx_.timers.mainshow.setEnabled(false);
}

void MainForm::FormKeyPress(char key) {
  if (key == 13) callIfSet(parts_.btn_connClick);
}

bool MainForm::FormCloseQuery() {
  if (parts_.vpnconnected && parts_.vpnconnected()) {
    if (!ctx_.dialogs.question(ctx_.texts.pick("Network is connected, are you sure you want to close it?",
                                               "VPN正在连接,关闭将断开VPN连接,您确定要关闭吗"))) {
      callIfSet(shell_.minimize);
      return false;
    }
  }
  if (auto failed = checkOptions(ctx_.main, ctx_.texts)) {
    ctx_.dialogs.warning(*failed);
    return false;
  }
  return true;
}

void MainForm::writeMachineChoice() {
  MachineKey key(*ctx_.platform.registry);
  key.writeString("AREACombobox2", std::to_string(ctx_.main.AreaTxt2.itemIndex()));
  key.writeString("IPCombobox2", std::to_string(ctx_.main.IPAddrTxt.itemIndex()));
}

void MainForm::deleteProgramFile(const char* name) {
  if (shell_.programDir.empty()) return;
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(shell_.programDir) / name, ec);
}

void MainForm::FormClose() {
  if (ctx_.session.loginok) {
    guardStep("exit: remembering the area and line", [&] { writeMachineChoice(); });
    // The close query has checked the options already; a failure while storing
    // must not keep the connection and routes from being cleaned up.
    guardStep("exit: storing the options", [&] {
      OptionsStore store{[this](const MainControls& c) { later_.storeOptions(c); },
                         [this](const OptionFlags& f) { later_.applyHotkey(f); }};
      saveOptions(ctx_.main, ctx_.texts, ctx_.dialogs, ctx_.options, store);
    });
  }
  guardStep("exit: releasing the hotkey", [&] { later_.releasehotkey(); });
  guardStep("exit: stopping the line test", [&] { callIfSet(parts_.stopBatchTesting); });
  guardStep("exit: removing the routes", [&] { later_.cleanuproutes(); });
  guardStep("exit: restoring the local DNS", [&] { later_.restorelocaldns(); });
  guardStep("exit: hanging up", [&] { callIfSet(parts_.hangupentry); });
  guardStep("exit: removing the tray icon", [&] { ctx_.tray.setEnabled(false); });
  for (const char* file : kRouteBatchFiles)
    guardStep("exit: deleting a route batch file", [&] { deleteProgramFile(file); });
  guardStep("exit: releasing the dialer", [&] { callIfSet(parts_.destroyDialer); });
  callIfSet(shell_.exitProcess, 0);
}

void MainForm::N1Click() {
  ctx_.dialogs.messageWithCaption(ctx_.appTitle(), ctx_.texts.pick("About", "关于"));
}

void MainForm::N3Click() {
  if (ctx_.platform.urlOpener) ctx_.platform.urlOpener->open(ctx_.deployment.shopPage);
}

void MainForm::N4Click() { later_.showChangePassword(); }

void MainForm::N14Click() {
  zq::N14Click(ctx_, parts_.downloadLineList, [this] {
    // A new catalogue: rebuild the areas and list the current area's lines.
    if (!guardStep("line list refresh: loading the areas", [&] { callIfSet(parts_.loadAreas); })) {
      if (ctx_.main.AreaTxt2.count() > 0) ctx_.main.AreaTxt2.setItemIndex(0);
    }
    callIfSet(parts_.AreaTxt2Change);
  });
}

void MainForm::N15Click() { later_.showAdvancedSettings(); }

void MainForm::L2TPQ1Click() { later_.L2TPQ1Click(); }

void MainForm::onechangelineClick() { later_.onechangelineClick(); }

void MainForm::N7Click() {
  if (parts_.vpnconnected && parts_.vpnconnected()) callIfSet(parts_.btn_disconnClick);
  callIfSet(shell_.close);
}

void MainForm::N9Click() { ctx_.tray.restoreFromTray(); }

void MainForm::vercheckTimer() { zq::vercheckTimer(ctx_); }

}  // namespace zq
