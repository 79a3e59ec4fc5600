/*
 * Backs the advanced settings window. onCreate loads the stored preset index, server list and tray
 * flag into the shared DnsChoice and the controls. onShow puts the current texts on the controls
 * and locks the other settings while the VPN is up. onOkButtonClick turns the checked radio into a
 * server list, stores that list and the tray flag, and closes the window. The radios live in a
 * deque, and `radios` holds pointers to them in kDnsPresets order, which radioOf depends on.
 */
#include "app/advanced_settings_form.h"

#include "app/window_wiring.h"

#include "core/settings_store.h"
#include "platform/diag_log.h"

namespace zq {

AdvancedSettingsControls::AdvancedSettingsControls() {
  for (const DnsPreset& preset : kDnsPresets) {
    // Each radio is named after its preset number. A deque keeps earlier elements in place on
    // emplace_back, so the pointer pushed below stays valid.
    RadioButton& radio =
        dnsRadios_.emplace_back("dnsRadio" + std::string(preset.number), std::string(preset.caption.row().simplified));
    // Hints are shown in Chinese in every language.
    if (preset.hint) radio.setHint(std::string(preset.hint->row().simplified));
    radios.push_back(&radio);
  }
  manualDnsEdit.setHint(std::string(TextKey("advanced.manualDnsHint").row().simplified));
}

// The preset's distance from the start of kDnsPresets is its index into `radios`: the third preset
// gives index 2. Only elements of kDnsPresets itself may be passed in.
RadioButton& AdvancedSettingsControls::radioOf(const DnsPreset& preset) {
  return *radios[static_cast<std::size_t>(&preset - std::begin(kDnsPresets))];
}

void AdvancedSettingsControls::check(RadioButton& radio) {
  for (RadioButton* r : radios) r->setChecked(r == &radio);
}

std::vector<Control*> AdvancedSettingsControls::all() {
  std::vector<Control*> out{&caption, &dnsGroup, &manualDnsEdit, &otherSettingsGroup, &trayAfterConnectCheck,
                            &okButton, &cancelButton};
  out.insert(out.end(), radios.begin(), radios.end());
  return out;
}

AdvancedSettingsForm::AdvancedSettingsForm(AppContext& ctx, DnsChoice& dns, AdvancedSettingsLinks links)
    : ctx_(ctx), dns_(dns), links_(std::move(links)) {
  wireAdvancedSettingsWindow(*this);
}

void AdvancedSettingsForm::onCreate() {
  Platform& p = ctx_.platform;
  AdvancedSettingsControls& c = controls;
  // Each load step has its own guard, so a failure reading the DNS choice does not stop the tray
  // choice from loading.
  guardStep("advanced settings: load the DNS choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    dns_.dnsIndex = key.readString("selectdnsindex");
    // No stored index falls back to the first preset. An index that names no preset leaves every
    // radio unchecked and selectedDns as it was.
    const DnsPreset* preset = dns_.dnsIndex.empty() ? &kDnsPresets[0] : dnsPresetOf(dns_.dnsIndex);
    if (!preset) {
      logWarn("advanced settings: stored DNS option \"" + dns_.dnsIndex + "\" is unknown; no choice checked");
      return;
    }
    c.check(c.radioOf(*preset));
    // The system-setting preset has no server list of its own, so selectedDns is emptied; any
    // other preset takes the stored value.
    if (preset->kind == DnsPresetKind::SystemSetting)
      dns_.selectedDns.clear();
    else
      dns_.selectedDns = key.readString("selectdnsvalue");
  });
  guardStep("advanced settings: load the tray choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    c.trayAfterConnectCheck.setChecked(key.valueExists("taskmincheck") && key.readBool("taskmincheck"));
  });
  // This runs outside the guards, so the options flag follows the checkbox even when reading
  // taskmincheck failed.
  ctx_.options.taskMinFlag = flagOf(c.trayAfterConnectCheck.checked());
}

void AdvancedSettingsForm::onShow() {
  const Texts& t = ctx_.texts;
  AdvancedSettingsControls& c = controls;
  c.caption.setText(t.text("advanced.caption"));
  c.okButton.setText(t.text("advanced.okButton"));
  c.cancelButton.setText(t.text("advanced.cancelButton"));
  c.otherSettingsGroup.setText(t.text("advanced.otherSettingsGroup"));
  c.trayAfterConnectCheck.setText(t.text("advanced.trayAfterConnectCheck"));
  c.dnsGroup.setText(t.text("advanced.dnsGroup"));
  for (const DnsPreset& preset : kDnsPresets) c.radioOf(preset).setText(t.text(preset.caption));
  // When no vpnConnected callback is set, the VPN counts as not connected.
  const bool connected = links_.vpnConnected && links_.vpnConnected();
  c.otherSettingsGroup.setEnabled(!connected);
  c.trayAfterConnectCheck.setEnabled(!connected);
}

void AdvancedSettingsForm::onOkButtonClick() {
  AdvancedSettingsControls& c = controls;
  const DnsPreset* chosen = nullptr;
  if (c.manualDnsRadio().checked() && c.manualDnsEdit.text().empty()) {
    ctx_.dialogs.warning(ctx_.texts.text("advanced.dnsEmpty"));
    return;
  }
  guardStep("advanced settings: apply the DNS choice", [&] {
    // If more than one radio were checked, the last one in kDnsPresets order would win.
    for (const DnsPreset& preset : kDnsPresets)
      if (c.radioOf(preset).checked()) chosen = &preset;
    if (!chosen) return;
    if (chosen->kind == DnsPresetKind::SystemSetting && links_.restoreLocalDns) links_.restoreLocalDns();
    dns_.selectedDns = dnsServersOf(chosen->number, c.manualDnsEdit.text());
  });
  Platform& p = ctx_.platform;
  guardStep("advanced settings: store the DNS choice", [&] {
    SettingsKey key(*p.registry, *p.dataProtection);
    // With no radio checked the index is left unwritten, but selectdnsvalue is still written from
    // the current selectedDns.
    if (chosen) {
      dns_.dnsIndex = std::string(chosen->number);
      key.writeString("selectdnsindex", dns_.dnsIndex);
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
