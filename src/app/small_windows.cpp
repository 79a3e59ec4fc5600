/*
 * Builds the advanced settings form and the change-password form and hands each to the front-end
 * runner set through setWindows. When no runner is set, only a warning is logged. Each form lives
 * only for the call that builds it, so the runner has to show it modally.
 */
#include "app/small_windows.h"

#include "platform/diag_log.h"
#include "service/endpoints.h"

namespace zq {

SmallWindows::SmallWindows(AppContext& ctx, DnsChoice& dns, SmallWindowLinks links)
    : ctx_(ctx), dns_(dns), links_(std::move(links)) {}

AdvancedSettingsLinks SmallWindows::advancedLinks(std::function<void()>& close) {
  AdvancedSettingsLinks links;
  // An empty link reads as not connected.
  links.vpnConnected = [this] { return links_.vpnConnected && links_.vpnConnected(); };
  links.restoreLocalDns = [this] {
    if (links_.restoreStartupDns) links_.restoreStartupDns();
  };
  // Captures the caller's `close` by reference, so it sees what the view fills in later, and does
  // nothing while `close` is still empty. It stays valid only while the caller's call lasts.
  links.close = [&close] {
    if (close) close();
  };
  return links;
}

void SmallWindows::loadAdvancedSettings() {
  std::function<void()> none;
  // `none` stays empty, so this form only loads the settings and cannot close any window.
  AdvancedSettingsForm form(ctx_, dns_, advancedLinks(none));
  form.onCreate();
}

void SmallWindows::showAdvancedSettings() {
  std::function<void()> close;
  AdvancedSettingsForm form(ctx_, dns_, advancedLinks(close));
  // The form loads the settings before the front-end shows it.
  form.onCreate();
  if (windows_.runAdvancedSettings) windows_.runAdvancedSettings(form, close);
  else logWarn("advanced settings: the front-end shows no such window");
}

void SmallWindows::showChangePassword() {
  std::function<void()> close;
  // Through the program's service client, so the reply and the form speak the code page.
  HttpClient* http = links_.serviceHttp ? links_.serviceHttp() : nullptr;
  auto request = [this, http](const std::string& user, const std::string& oldPassword, const std::string& newPassword,
                              const std::string& confirm) {
    // Without a client, the request returns an empty string.
    if (!http) {
      logWarn("password change: no service client; no request sent");
      return std::string();
    }
    return passwordChange(*http, ctx_.session.mainHost, user, oldPassword, newPassword, confirm);
  };
  ChangePasswordForm form(ctx_, request, [&close] {
    if (close) close();
  });
  if (windows_.runChangePassword) windows_.runChangePassword(form, close);
  else logWarn("change password: the front-end shows no such window");
}

}  // namespace zq
