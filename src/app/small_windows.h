#pragma once
// The two small windows the main window opens: the advanced settings (DNS
// choice, tray after connecting) and the change-password window, each shown
// modally by the front-end over a form made here.
#include <functional>

#include "app/advanced_settings_form.h"
#include "app/change_password_form.h"
#include "core/app_context.h"
#include "core/dns_choice.h"
#include "platform/http.h"

namespace zq {

// How a front-end shows the two small windows modally. `close` is for the
// view to fill in: the form calls it to close the window.
struct OptionWindows {
  std::function<void(AdvancedSettingsForm& form, std::function<void()>& close)> runAdvancedSettings;
  std::function<void(ChangePasswordForm& form, std::function<void()>& close)> runChangePassword;
};

// What the windows read from the rest of the program.
struct SmallWindowLinks {
  std::function<bool()> vpnConnected;
  // Puts the adapter's own DNS setting back when the user chooses it while a
  // connection has changed it.
  std::function<void()> restoreStartupDns;
  // The client every service request goes through (it speaks the code page).
  std::function<HttpClient*()> serviceHttp;
};

class SmallWindows {
 public:
  // `dns` is the session's DNS choice, shared with the network configuration.
  SmallWindows(AppContext& ctx, DnsChoice& dns, SmallWindowLinks links);

  void setWindows(OptionWindows windows) { windows_ = std::move(windows); }

  // Loads the advanced settings (DNS choice and tray choice) as the window's
  // creation does; the program entry calls it once at start.
  void loadAdvancedSettings();
  void showAdvancedSettings();
  void showChangePassword();

 private:
  AdvancedSettingsLinks advancedLinks(std::function<void()>& close);

  AppContext& ctx_;
  DnsChoice& dns_;
  SmallWindowLinks links_;
  OptionWindows windows_;
};

}  // namespace zq
