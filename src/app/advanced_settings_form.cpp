#include "app/advanced_settings_form.h"

#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

struct DnsOption {
  const char* index;
  const char* servers;
};
// Option numbers and their servers; "1" is the adapter's own setting, "6" the
// custom list.
constexpr DnsOption kFixedDns[] = {{"2", "8.8.8.8,8.8.4.4"},
                                   {"3", "223.5.5.5,223.6.6.6"},
                                   {"4", "208.67.222.222,208.67.220.220"},
                                   {"5", "114.114.114.119,114.114.115.119"}};

}  // namespace

std::string dnsServersOf(const std::string& dnsIndex) {
  for (const DnsOption& o : kFixedDns)
    if (dnsIndex == o.index) return o.servers;
  return {};
}

AdvancedSettingsControls::AdvancedSettingsControls()
    : radios{&defaultDnsRadio, &googleDnsRadio, &aliDnsRadio, &openDnsRadio, &safeDnsRadio, &manualDnsRadio} {
  safeDnsRadio.setHint("此DNS拦截钓鱼、病毒、木马等网站  增强网银、证券、购物、游戏、隐私信息安全");
  manualDnsEdit.setHint("输入你想设置的DNS服务器IP地址，2个地址之间用逗号分开");
}

void AdvancedSettingsControls::check(RadioButton& radio) {
  for (RadioButton* r : radios) r->setChecked(r == &radio);
}

AdvancedSettingsForm::AdvancedSettingsForm(AppContext& ctx, DnsChoice& dns, AdvancedSettingsLinks links)
    : ctx_(ctx), dns_(dns), links_(std::move(links)) {}

void AdvancedSettingsForm::onCreate() {
  Platform& p = ctx_.platform;
  AdvancedSettingsControls& c = controls;
  guardStep("advanced settings: load the DNS choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    dns_.dnsIndex = key.readString("selectdnsindex");
    const std::string& i = dns_.dnsIndex;
    if (i.empty() || i == "1") {
      c.check(c.defaultDnsRadio);
      dns_.selectedDns.clear();
      return;
    }
    // Option numbers in screen order of their radios: 2, 3 (Ali), 4, 5, 6.
    RadioButton* byIndex[] = {&c.googleDnsRadio, &c.aliDnsRadio, &c.openDnsRadio, &c.safeDnsRadio,
                              &c.manualDnsRadio};
    const char* names[] = {"2", "3", "4", "5", "6"};
    for (int n = 0; n < 5; ++n) {
      if (i == names[n]) {
        c.check(*byIndex[n]);
        dns_.selectedDns = key.readString("selectdnsvalue");
        return;
      }
    }
    logWarn("advanced settings: stored DNS option \"" + i + "\" is unknown; no choice checked");
  });
  guardStep("advanced settings: load the tray choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    c.trayAfterConnectCheck.setChecked(key.valueExists("taskmincheck") && key.readBool("taskmincheck"));
  });
  ctx_.options.taskMinFlag = flagOf(c.trayAfterConnectCheck.checked());
}

void AdvancedSettingsForm::onShow() {
  const Texts& t = ctx_.texts;
  AdvancedSettingsControls& c = controls;
  c.caption.setText(t.pick("Advanced settings", "高级设置"));
  c.okButton.setText(t.pick("OK", "确认"));
  c.cancelButton.setText(t.pick("Cancel", "取消"));
  c.otherSettingsGroup.setText(t.pick("Other", "其它"));
  c.trayAfterConnectCheck.setText(t.pick("Minimized to the tray After successful", "连接成功后最小化到任务栏"));
  c.dnsGroup.setText(t.pick("DNS Settings", "DNS设置"));
  c.defaultDnsRadio.setText(t.pick("set default DNS settings", "设置默认DNS设置"));
  c.googleDnsRadio.setText(t.pick("Set to GoogleDNS(8.8.8.8,8.8.4.4)", "设置为GoogleDNS(8.8.8.8,8.8.4.4)"));
  c.openDnsRadio.setText(
      t.pick("Set to OpenDNS(208.67.222.222,208.67.220.220)", "设置为OpenDNS(208.67.222.222,208.67.220.220)"));
  c.safeDnsRadio.setText(t.pick("Set to security DNS(114.114.114.119,114.114.115.119)",
                                 "设置为安全DNS(114.114.114.119,114.114.115.119)"));
  c.aliDnsRadio.setText(t.pick("Set to Ali DNS(223.5.5.5,223.6.6.6)", "设置为阿里DNS(223.5.5.5,223.6.6.6)"));
  c.manualDnsRadio.setText(t.pick("Custom setting:", "手工设置为:"));
  const bool connected = links_.vpnConnected && links_.vpnConnected();
  c.otherSettingsGroup.setEnabled(!connected);
  c.trayAfterConnectCheck.setEnabled(!connected);
}

void AdvancedSettingsForm::onOkButtonClick() {
  AdvancedSettingsControls& c = controls;
  const char* index = nullptr;
  if (c.manualDnsRadio.checked() && c.manualDnsEdit.text().empty()) {
    ctx_.dialogs.warning(ctx_.texts.pick("DNS IP can not be empty", "DNS IP不能为空"));
    return;
  }
  guardStep("advanced settings: apply the DNS choice", [&] {
    if (c.defaultDnsRadio.checked()) {
      index = "1";
      if (links_.restoreLocalDns) links_.restoreLocalDns();
      dns_.selectedDns.clear();
    } else if (c.manualDnsRadio.checked()) {
      index = "6";
      dns_.selectedDns = c.manualDnsEdit.text();
    } else {
      const struct {
        RadioButton* radio;
        const char* index;
      } fixed[] = {{&c.googleDnsRadio, "2"}, {&c.aliDnsRadio, "3"}, {&c.openDnsRadio, "4"}, {&c.safeDnsRadio, "5"}};
      for (const auto& f : fixed) {
        if (f.radio->checked()) {
          index = f.index;
          dns_.selectedDns = dnsServersOf(f.index);
        }
      }
    }
  });
  Platform& p = ctx_.platform;
  guardStep("advanced settings: store the DNS choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    if (index) {
      dns_.dnsIndex = index;
      key.writeString("selectdnsindex", index);
    }
    key.writeString("selectdnsvalue", dns_.selectedDns);
  });
  guardStep("advanced settings: store the tray choice", [&] {
    SettingsKey(*p.registry, *p.dataProtection).writeBool("taskmincheck", c.trayAfterConnectCheck.checked());
  });
  ctx_.options.taskMinFlag = flagOf(c.trayAfterConnectCheck.checked());
  if (links_.close) links_.close();
}

void AdvancedSettingsForm::onCancelButtonClick() {
  if (links_.close) links_.close();
}

}  // namespace zq
