#pragma once
// The advanced settings window: the DNS servers used while connected and
// whether the main window goes to the tray after a successful connection.
// Toolkit-free: a view binds the controls and runs their actions
// (app/window_wiring.cpp): show, the radios, OK and Cancel.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "controls/controls.h"
#include "controls/window_actions.h"
#include "core/dns_choice.h"
#include "core/dns_presets.h"

namespace zq {

// What the window needs of the network configuration.
struct AdvancedSettingsLinks {
  std::function<bool()> vpnConnected;
  // Writes the local adapter's start-up DNS setting back when the connection
  // changed it (the chosen list is in place); nothing otherwise.
  std::function<void()> restoreLocalDns;
  // Closes the window.
  std::function<void()> close;
};

struct AdvancedSettingsControls {
  TextControl caption{"caption", "设置"};
  GroupBox dnsGroup{"dnsGroup", "DNS设置"};
  Edit manualDnsEdit{"manualDnsEdit", "202.96.128.86,202.96.134.33"};
  GroupBox otherSettingsGroup{"otherSettingsGroup", "其它设置"};
  CheckBox trayAfterConnectCheck{"taskmincheck", "连接成功后最小化到任务栏"};
  Button okButton{"okButton", "确定"};
  Button cancelButton{"cancelButton", "取消"};
  WindowActions window;

  AdvancedSettingsControls();
  // One radio per DNS preset, in the order of kDnsPresets (top to bottom on screen).
  std::vector<RadioButton*> radios;
  RadioButton& radioOf(const DnsPreset& preset);
  RadioButton& defaultDnsRadio() { return *radios.front(); }
  RadioButton& manualDnsRadio() { return *radios.back(); }  // the custom choice, beside the edit
  // Checks one radio and clears the others (a click on a radio).
  void check(RadioButton& radio);

  // Every control of the window, the radios included.
  std::vector<Control*> all();

 private:
  std::deque<RadioButton> dnsRadios_;
};

class AdvancedSettingsForm {
 public:
  AdvancedSettingsForm(AppContext& ctx, DnsChoice& dns, AdvancedSettingsLinks links);

  AdvancedSettingsControls controls;

  void onCreate();
  void onShow();
  void onOkButtonClick();
  void onCancelButtonClick();

 private:
  AppContext& ctx_;
  DnsChoice& dns_;
  AdvancedSettingsLinks links_;
};

}  // namespace zq
