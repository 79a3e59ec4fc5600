#include "connection/l2tp_preparation.h"

#include <algorithm>
#include <cctype>

#include "platform/diag_log.h"

namespace zq {

namespace {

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
    ctx_.dialogs.message(t.pick("System error, does not support L2TP, will be linked with Mode 1",
                                "系统出错，不支持L2TP，将以模式一连接"));
    return false;
  }
  RegValue value;
  const RegResult read = reg.readValue(Hive::LocalMachine, kRasManParametersKey, kProhibitIpSec, value);
  const bool set = read == RegResult::Ok && value.type == RegType::Dword && value.dword == 1;
  if (!set) {
    logInfo("L2TP check: ProhibitIpSec is not 1; preparing the machine");
    reg.writeValue(Hive::LocalMachine, kRasManParametersKey, kProhibitIpSec, RegValue::number(1));
    ctx_.dialogs.message(t.pick(
        "1、Setting L2TP parameters, please wait for 10 seconds\r\n\r\n2、If there is a special problem, please "
        "restart your computer",
        "1、此台电脑是第一次使用模式二，点击确定后将自动进行必要的参数设置，请稍等10秒左右\r\n\r\n"
        "2、如果导致您的网络断线或无法成功连接，请重新启动电脑再试"));
    ctx_.main.statusLabel.setColor(kRed);
    ctx_.main.statusLabel.setText(
        t.pick("Setting L2TP parameters, please wait for 10 seconds...", "正在进行L2TP设置，请稍等10秒左右......"));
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
  if (!ctx_.dialogs.question(t.pick("Will force L2TP settings ?", "确定要强制生效L2TP的设置吗？"))) return;
  prepareL2tp();
  std::string done;
  if (t.english())
    done = "Have finished setting!\r\n\r\nTry to connect";
  else if (t.isTraditional())
    done = t.traditional("强制生效完成,尝试继续连接");
  else
    done = "强制生效OK!\r\n\r\n尝试继续连接";
  ctx_.dialogs.information(done);
}

}  // namespace zq
