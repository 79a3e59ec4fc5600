/*
 * Carries out the main window's option work over the platform's registry, data protection, hotkeys
 * and browser caches: the user options, the hotkey, L2TP, the line change and two modal windows.
 * attach must run before the line change and password requests work, because it stores the program
 * parts, builds the LineChange and binds the hotkey press to the line change.
 */
#include "app/option_steps.h"

#include "core/convert.h"
#include "app/program_parts.h"
#include "core/user_options.h"
#include "netconfig/browser_cleanup.h"
#include "platform/diag_log.h"
#include "service/endpoints.h"

namespace zq {

OptionSteps::OptionSteps(AppContext& ctx, DnsChoice& dns, std::function<void()> restoreStartupDns)
    : ctx_(ctx),
      hotkey_(*ctx.platform.atoms, *ctx.platform.hotKeys),
      l2tp_(ctx),
      dns_(dns),
      restoreStartupDns_(std::move(restoreStartupDns)) {}

// Empties the press handler, whose lambda captures this, before the members go.
OptionSteps::~OptionSteps() { hotkey_.setPressHandler({}); }

void OptionSteps::attach(ProgramParts& parts) {
  parts_ = &parts;
  LineChangeActions actions;
  // Both line-change actions do nothing while the program has no connection form.
  actions.hangUpForLineChange = [this] {
    if (ConnectionForm* c = parts_->connection()) c->hangUpForLineChange();
  };
  actions.dialForLineChange = [this] {
    if (ConnectionForm* c = parts_->connection()) c->dialForLineChange();
  };
  actions.clearBrowserData = [this] { cleanBrowser(); };
  lineChange_ = std::make_unique<LineChange>(ctx_, parts.lineList, std::move(actions));
  hotkey_.setPressHandler([this] { runHandler(ctx_.dialogs, [this] { onChangeLineItemClick(); }); });
  // Reading another process's command line and ending it need this.
  if (ctx_.platform.processes && !ctx_.platform.processes->enableDebugPrivilege())
    logWarn("the debug privilege could not be enabled; the L2TP preparation may not reach the service host");
}

void OptionSteps::loadOptions(MainControls& controls, OptionFlags& flags) {
  // The loader receives a callback, so the hotkey is registered or released with the flags just
  // read.
  loadUserOptions(*ctx_.platform.registry, *ctx_.platform.dataProtection, controls, flags,
                  [this](const OptionFlags& f) { applyHotkey(f); });
}

void OptionSteps::storeOptions(const MainControls& controls) {
  storeUserOptions(*ctx_.platform.registry, *ctx_.platform.dataProtection, controls);
}

void OptionSteps::applyHotkey(const OptionFlags& flags) { hotkey_.apply(flags); }

void OptionSteps::releaseHotkey() { hotkey_.release(); }

void OptionSteps::cleanBrowser() { clearBrowserData(*ctx_.platform.urlCache, *ctx_.platform.shellFiles); }

bool OptionSteps::l2tpCheck() { return l2tp_.check(); }

void OptionSteps::onAutoChangeTick() {
  // Before attach there is no LineChange, so ticks and the menu item do nothing.
  if (lineChange_) lineChange_->onAutoChangeTick();
}

void OptionSteps::onChangeLineItemClick() {
  if (lineChange_) lineChange_->onChangeLineItemClick();
}

void OptionSteps::onForceL2tpItemClick() { l2tp_.onForceL2tpItemClick(); }

AdvancedSettingsLinks OptionSteps::advancedLinks(std::function<void()>& close) {
  AdvancedSettingsLinks links;
  // Reports not connected until attach has stored the parts.
  links.vpnConnected = [this] { return parts_ && parts_->vpnConnected(); };
  links.restoreLocalDns = [this] {
    if (restoreStartupDns_) restoreStartupDns_();
  };
  // Captures the caller's function by reference, so links.close calls whatever the window runner
  // later puts into it; with nothing put in, close does nothing.
  links.close = [&close] {
    if (close) close();
  };
  return links;
}

void OptionSteps::loadAdvancedSettings() {
  // Runs the advanced settings form's onCreate without showing a window; its close link stays
  // empty.
  std::function<void()> none;
  AdvancedSettingsForm form(ctx_, dns_, advancedLinks(none));
  form.onCreate();
}

void OptionSteps::showAdvancedSettings() {
  std::function<void()> close;
  AdvancedSettingsForm form(ctx_, dns_, advancedLinks(close));
  form.onCreate();
  if (windows_.runAdvancedSettings) windows_.runAdvancedSettings(form, close);
}

void OptionSteps::showChangePassword() {
  std::function<void()> close;
  // Through the program's service client, so the reply and the form speak the code page.
  HttpClient* http = parts_ ? &parts_->serviceHttp() : nullptr;
  auto request = [this, http](const std::string& user, const std::string& oldPassword, const std::string& newPassword,
                              const std::string& confirm) {
    if (!http) {
      logWarn("password change: the program's parts are not attached; no request sent");
      return std::string();
    }
    return passwordChange(*http, ctx_.session.mainHost, user, oldPassword, newPassword, confirm);
  };
  ChangePasswordForm form(ctx_, request, [&close] {
    if (close) close();
  });
  // Nothing is shown when no window runner is set.
  if (windows_.runChangePassword) windows_.runChangePassword(form, close);
}

}  // namespace zq
