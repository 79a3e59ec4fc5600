#pragma once
// The advanced settings window: the DNS servers used while connected and
// whether the main window goes to the tray after a successful connection.
// Toolkit-free: a view binds the controls and forwards show, OK and Cancel.
#include <functional>
#include <string>

#include "core/app_context.h"
#include "controls/controls.h"
#include "core/dns_choice.h"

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
  RadioButton defaultDnsRadio{"defaultDnsRadio", "设置默认DNS设置"};
  RadioButton googleDnsRadio{"googleDnsRadio", "设置为GoogleDNS(8.8.8.8,8.8.4.4)"};
  RadioButton aliDnsRadio{"aliDnsRadio", "设置为阿里DNS(223.5.5.5,223.6.6.6)"};
  RadioButton openDnsRadio{"openDnsRadio", "设置为OpenDNS(208.67.222.222,208.67.220.220)"};
  RadioButton safeDnsRadio{"safeDnsRadio", "设置为安全DNS(114.114.114.119,114.114.115.119)"};
  RadioButton manualDnsRadio{"manualDnsRadio", "手工设置为:"};
  Edit manualDnsEdit{"manualDnsEdit", "202.96.128.86,202.96.134.33"};
  GroupBox otherSettingsGroup{"otherSettingsGroup", "其它设置"};
  CheckBox trayAfterConnectCheck{"taskmincheck", "连接成功后最小化到任务栏"};
  Button okButton{"okButton", "确定"};
  Button cancelButton{"cancelButton", "取消"};

  AdvancedSettingsControls();
  // The radios in their order on screen, top to bottom.
  RadioButton* radios[6];
  // Checks one radio and clears the others (a click on a radio).
  void check(RadioButton& radio);
};

// The servers each fixed option stands for, by option number ("2".."5").
std::string dnsServersOf(const std::string& dnsIndex);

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
