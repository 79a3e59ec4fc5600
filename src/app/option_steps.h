#pragma once
// The main window's option work, put together for the program entry: loading
// and storing the user options, the line-change hotkey, the automatic and
// hotkey line change, the browser cleanup, the L2TP preparation and the two
// small windows (advanced settings, change password). ProgramSteps hands these
// steps to the main window's life cycle and to the connection handlers.
#include <functional>
#include <memory>
#include <optional>

#include "core/app_context.h"
#include "app/advanced_settings_form.h"
#include "app/change_password_form.h"
#include "core/main_controls.h"
#include "core/option_flags.h"
#include "connection/l2tp_preparation.h"
#include "connection/line_change.h"

namespace zq {

class ProgramParts;

// How a front-end shows the two small windows modally. `close` is for the
// view to fill in: the form calls it to close the window.
struct OptionWindows {
  std::function<void(AdvancedSettingsForm& form, std::function<void()>& close)> runAdvancedSettings;
  std::function<void(ChangePasswordForm& form, std::function<void()>& close)> runChangePassword;
};

class OptionSteps {
 public:
  // `dns` is the session's DNS choice, shared with the network configuration;
  // `restoreStartupDns` puts the adapter's own DNS setting back when the user
  // chooses it while a connection has changed it.
  OptionSteps(AppContext& ctx, DnsChoice& dns, std::function<void()> restoreStartupDns);
  ~OptionSteps();
  OptionSteps(const OptionSteps&) = delete;
  OptionSteps& operator=(const OptionSteps&) = delete;

  // Binds the line change to the program's line list and connection, and the
  // hotkey's presses to the line change. Call once the parts exist.
  void attach(ProgramParts& parts);
  void setWindows(OptionWindows windows) { windows_ = std::move(windows); }

  // Options.
  void loadOptions(MainControls& controls, OptionFlags& flags);
  void storeOptions(const MainControls& controls);
  void applyHotkey(const OptionFlags& flags);
  void releaseHotkey();

  // Connection.
  void cleanBrowser();
  bool l2tpCheck();
  void onAutoChangeTick();

  // Menus.
  void showChangePassword();
  void showAdvancedSettings();
  void onForceL2tpItemClick();
  void onChangeLineItemClick();

  // Loads the advanced settings (DNS choice and tray choice) as the window's
  // creation does; the program entry calls it once at start.
  void loadAdvancedSettings();

  LineChangeHotkey& hotkey() { return hotkey_; }
  LineChange* lineChange() { return lineChange_.get(); }
  L2tpPreparation& l2tp() { return l2tp_; }
  // The session's DNS choice, set by the advanced settings.
  DnsChoice& dnsChoice() { return dns_; }

 private:
  AdvancedSettingsLinks advancedLinks(std::function<void()>& close);

  AppContext& ctx_;
  LineChangeHotkey hotkey_;
  L2tpPreparation l2tp_;
  DnsChoice& dns_;
  std::function<void()> restoreStartupDns_;
  ProgramParts* parts_ = nullptr;
  std::unique_ptr<LineChange> lineChange_;
  OptionWindows windows_;
};

}  // namespace zq
