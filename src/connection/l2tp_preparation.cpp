/*
 * Puts the ProhibitIpSec parameter in place before an L2TP dial and forces it into effect. check
 * reads the value and, only when it is not a DWORD 1, writes it, tells the user and calls
 * prepareL2tp; the menu handler reaches prepareL2tp directly. prepareL2tp writes the value again,
 * terminates the first svchost whose command line holds "-k netsvc", then starts each listed
 * service twice with pauses and waits for them to settle.
 */
#include "connection/l2tp_preparation.h"

#include <algorithm>
#include <cctype>

#include "platform/diag_log.h"

namespace zq {

namespace {

// Lower-cases through unsigned char, so bytes above 127 never reach tolower as negative values.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool L2tpPreparation::check() {
  Registry& reg = *ctx_.platform.registry;
  const Texts& t = ctx_.texts;
  if (reg.openKey(Hive::LocalMachine, kRasManParametersKey, true) != RegResult::Ok) {
    logWarn("L2TP check: the remote-access parameters key cannot be opened; dialling mode one");
    ctx_.dialogs.message(t.text("l2tp.unsupported"));
    return false;
  }
  RegValue value;
  const RegResult read = reg.readValue(Hive::LocalMachine, kRasManParametersKey, kProhibitIpSec, value);
  // A missing value, a failed read or a value of another type, such as the string "1", all count
  // as unset and trigger the preparation.
  const bool set = read == RegResult::Ok && value.type == RegType::Dword && value.dword == 1;
  if (!set) {
    logInfo("L2TP check: ProhibitIpSec is not 1; preparing the machine");
    reg.writeValue(Hive::LocalMachine, kRasManParametersKey, kProhibitIpSec, RegValue::number(1));
    ctx_.dialogs.message(t.text("l2tp.firstUseNotice"));
    ctx_.main.statusLabel.setColor(kRed);
    ctx_.main.statusLabel.setText(
        t.text("l2tp.settingUp"));
    prepareL2tp();
  }
  return true;
}

void L2tpPreparation::prepareL2tp() {
  Registry& reg = *ctx_.platform.registry;
  guardStep("L2TP: write ProhibitIPSec", [&] {
    reg.createKey(Hive::LocalMachine, kRasManParametersKey);
    reg.writeValue(Hive::LocalMachine, kRasManParametersKey, "ProhibitIPSec", RegValue::number(1));
  });

  ProcessControl& processes = *ctx_.platform.processes;
  std::optional<std::uint32_t> host;
  for (const ProcessEntry& p : processes.snapshot()) {
    if (lower(p.exeName) != "svchost.exe") continue;
    const std::optional<std::string> commandLine = processes.commandLine(p.pid);
    // The substring also matches "-k netsvcs"; the first match in snapshot order wins and the
    // search stops there.
    if (commandLine && commandLine->find("-k netsvc") != std::string::npos) {
      host = p.pid;
      break;
    }
  }
  if (!host) {
    logInfo("L2TP: no service host of the netsvcs group; the value takes effect at the next service start");
    return;
  }
  logInfo("L2TP: ending service host " + std::to_string(*host) + " and starting the services again");
  processes.terminate(*host);

  ServiceControl& services = *ctx_.platform.services;
  services.connectManager();
  // startService takes no name and acts on the service last opened, so each round must open before
  // it starts. Six services with a 1 s pause each, plus the 10 s settle, add about 16 s of delay.
  for (const char* name : kL2tpServices) {
    services.openService(name);
    services.startService();
    delayMs(ctx_.scheduler, kServiceRestartPauseMs);
    services.startService();
  }
  delayMs(ctx_.scheduler, kL2tpSettleMs);
}

void L2tpPreparation::onForceL2tpItemClick() {
  const Texts& t = ctx_.texts;
  // Declining does nothing. The information only appears after prepareL2tp returns, settle wait
  // included.
  if (!ctx_.dialogs.question(t.text("l2tp.forceQuestion"))) return;
  prepareL2tp();
  ctx_.dialogs.information(t.text("l2tp.forced"));
}

}  // namespace zq
