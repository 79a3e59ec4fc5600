/*
 * Runs the login window. Creation restores the remembered check box, credentials and language. A
 * login click checks the fields, derives the digests, discovers a main node, passes the version
 * gate and checks the account. On acceptance it fills the main window's labels, stores the
 * settings, loads the line catalogue and closes. Requests go through the LoginRequests callbacks,
 * and a failed step ends the attempt with a message.
 */
#include "app/login_form.h"

#include "app/window_wiring.h"

#include "platform/diag_log.h"

#include <memory>

#include "core/convert.h"
#include "core/languages.h"
#include "core/settings_store.h"
#include "app/login_language.h"
#include "app/update_notice.h"
#include "app/web_page.h"
#include "app/update_reminder.h"
#include "service/code_page_http.h"
#include "service/digests.h"
#include "service/endpoints.h"

namespace zq {

// All three callbacks share one CodePageHttp through a shared_ptr. The line list download captures
// codePage by reference, so codePage must outlive it.
LoginRequests LoginRequests::over(HttpClient& http, CodePage& codePage) {
  auto service = std::make_shared<CodePageHttp>(http, codePage);
  LoginRequests r;
  r.netCheck = [service](std::string_view node) { return zq::netCheck(*service, node); };
  r.accountCheck = [service](Session& s, std::string_view user, std::string_view pass) {
    return zq::accountCheck(*service, s, user, pass);
  };
  r.downloadLineList = [service, &codePage](const Session& s, std::string_view user) {
    return zq::downloadLineList(*service, codePage, s, user);
  };
  return r;
}

LoginForm::LoginForm(AppContext& ctx, LoginRequests requests, LoginShell shell)
    : ctx_(ctx), requests_(std::move(requests)), shell_(std::move(shell)) {
  controls.languageBox.setItems(languageBoxItems());
  wireLoginWindow(*this);
}

void LoginForm::close() {
  // The flag is set even without a shell close callback, so closed() reports the end of the window
  // either way.
  closed_ = true;
  if (shell_.close) shell_.close();
}

void LoginForm::onCreate() {
  controls.caption.setText(ctx_.appTitle());
  restoreSettings();
}

void LoginForm::restoreSettings() {
  // One guard for all steps: the first failure skips the rest.
  guardStep("login window: restoring the remembered settings", [&] {
    SettingsKey key(*ctx_.platform.registry, *ctx_.platform.dataProtection);
    controls.rememberPasswordCheck.setChecked(key.readBool("savepassword"));
    if (controls.rememberPasswordCheck.checked()) {
      controls.userNameEdit.setText(key.readString("username"));
      controls.passwordEdit.setText(key.readPassword());
    }
    const std::string savedLanguage = key.readString("savelang");
    if (savedLanguage.empty()) {
      controls.languageBox.setItemIndex(0);  // the built-in texts stay, languageIndex stays 0
    } else if (const std::optional<Language> language = storedLanguage(savedLanguage)) {
      controls.languageBox.setItemIndex(boxIndexOf(*language));
      onLanguageBoxChange();
    } else {
      // Nothing selected: the built-in texts stay until the user picks a language.
      controls.languageBox.setItemIndex(-1);
      logWarn("login window: the remembered language \"" + savedLanguage + "\" names no item of the box");
    }
  });
}

void LoginForm::onShow() {
  if (shell_.navigateBanner) shell_.navigateBanner(ctx_.deployment.bannerPage);
}

void LoginForm::onUserNameEditKeyPress(char key) {
  // 13 is carriage return, so Enter in either edit submits the login.
  if (key == 13) onLoginButtonClick();
}

void LoginForm::onPasswordEditKeyPress(char key) {
  if (key == 13) onLoginButtonClick();
}

void LoginForm::onLanguageBoxChange() { languageSwitch(ctx_, controls, shell_.setAppTitle); }

void LoginForm::onLanguageBoxDoubleClick() { languageToggle(ctx_, controls, shell_.setAppTitle); }

void LoginForm::onCloseButtonClick() { close(); }

void LoginForm::onTopUpButtonClick() {
  openWebPage(ctx_, ctx_.deployment.shopPage);
}

void LoginForm::onServiceButtonClick() {
  openWebPage(ctx_, ctx_.deployment.supportPage);
}

bool LoginForm::discover() {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  controls.loginStatusLabel.setVisible(true);
  controls.loginStatusLabel.setColor(kRed);
  controls.loginStatusLabel.setText(t.text("login.connecting"));
  ctx_.scheduler.processMessages();

  // take copies the announced session parameters and returns the announced host; the caller
  // decides whether that host becomes main or spare.
  auto take = [&s](const std::string& body) {
    DiscoveryReply r = parseDiscovery(body);
    s.userPeerIp = r.userPeerIp;
    s.directIp = r.directIp;
    s.latestVersion = r.latestVersion;
    s.updateFlag = r.updateFlag;
    s.reportInterval = r.reportInterval;
    s.updateUrl = r.updateUrl;
    return r.host;
  };
  const std::string& primary = ctx_.deployment.primaryNode;
  const std::string& fallback = ctx_.deployment.fallbackNode;
  std::string body = requests_.netCheck ? requests_.netCheck(primary) : std::string();
  // The primary node answered: the host it announces becomes the main host, and the fallback node
  // becomes the spare.
  if (!body.empty()) {
    s.mainHost = take(body);
    s.spareHost = fallback;
    logInfo("discovery: node " + primary + " answered; service host " + s.mainHost + ", spare " + s.spareHost);
    return true;
  }
  body = requests_.netCheck ? requests_.netCheck(fallback) : std::string();
  // The fallback node answered: the node itself becomes the main host and the host it announces
  // becomes the spare, the reverse of the primary case.
  if (!body.empty()) {
    s.spareHost = take(body);
    s.mainHost = fallback;
    logInfo("discovery: node " + fallback + " answered; service host " + s.mainHost + ", spare " + s.spareHost);
    return true;
  }
  logWarn("discovery: neither " + primary + " nor " + fallback + " answered");
  ctx_.dialogs.message(t.text("login.networkPoor"));
  ctx_.scheduler.processMessages();
  controls.loginStatusLabel.setVisible(false);
  return false;
}

bool LoginForm::versionGate() {
  Session& s = ctx_.session;
  // Only a latestVersion equal to kNewerRelease enters the gate; any other value, empty included,
  // lets the login go on.
  if (s.latestVersion != kNewerRelease) return true;
  // The reminder count is reset and the timer started before either branch, so both the forced and
  // the optional update leave the timer running.
  s.updateReminders = 0;
  ctx_.timers.updateReminderTimer.setEnabled(true);
  if (s.updateFlag == "3") {
    close();
    openUpdateUrl(ctx_, s.updateUrl);
    return false;
  }
  controls.loginStatusLabel.setText(ctx_.texts.text("login.updateAvailable"));
  if (shell_.showUpdateNotice) shell_.showUpdateNotice();
  // updateChosen is read only after the notice has run through the shell.
  if (s.updateChosen) {
    close();
    return false;
  }
  return true;
}

void LoginForm::onLoginButtonClick() {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  // Emptiness is tested on the untrimmed text, so a name made only of spaces gets past this check.
  if (controls.userNameEdit.text().empty()) {
    ctx_.dialogs.warning(t.text("login.userNameEmpty"));
    controls.userNameEdit.setFocus();
    return;
  }
  if (controls.passwordEdit.text().empty()) {
    ctx_.dialogs.warning(t.text("login.passwordEmpty"));
    controls.passwordEdit.setFocus();
    return;
  }
  const std::string user = trim(controls.userNameEdit.text());
  const std::string pass = trim(controls.passwordEdit.text());
  // The digests and viewStr are stored before discovery, so they stay set even if the attempt
  // stops later.
  s.userDigest = userDigestOf(user, ctx_.deployment);
  s.passDigest = passDigestOf(pass, ctx_.deployment);
  s.viewStr = viewStrOf(user, pass);

  if (!discover()) return;
  if (!versionGate()) return;

  const std::string reply = requests_.accountCheck ? requests_.accountCheck(s, user, pass) : std::string();
  auto refuse = [&](TextKey message) {
    logInfo("login: " + user + " refused (" + reply + ")");
    const std::string text = t.text(message);
    ctx_.dialogs.message(text);
    controls.loginStatusLabel.setText(text);
    controls.userNameEdit.setFocus();
  };
  // An empty reply means no service answered. The status line is hidden rather than left showing a
  // refusal.
  if (reply.empty()) {
    logWarn("login: " + user + " not checked, the service did not answer");
    ctx_.dialogs.message(t.text("login.networkPoor"));
    controls.loginStatusLabel.setVisible(false);
    controls.userNameEdit.setFocus();
    return;
  }
  // "error" and "useup" refuse the login. "expire" is accepted with the expired flag set. Any
  // other non-empty reply is accepted as it stands.
  if (reply == "error") return refuse("login.wrongUserOrPassword");
  if (reply == "useup")
    return refuse("login.trialUsedUp");
  const bool expired = reply == "expire";
  if (expired) {
    const std::string text = t.text("login.accountExpired");
    ctx_.dialogs.message(text);
    controls.loginStatusLabel.setText(text);
    s.accountExpired = true;
  }
  // The raw reply becomes the account info, shown after the user name on the main window.
  s.accountInfo = reply;
  logInfo("login: " + user + (expired ? " accepted, account expired" : " accepted"));
  completeLogin(expired);
}

void LoginForm::completeLogin(bool expired) {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  MainControls& main = ctx_.main;
  s.loginOk = true;
  s.loginUser = trim(controls.userNameEdit.text());
  s.loginPass = trim(controls.passwordEdit.text());

  main.accountLabel.setText(t.text("login.mainAccountLabel") + s.loginUser + "  " + s.accountInfo);
  main.statusLabel.setText(t.text("login.mainStatusLabel"));
  main.localIpLabel.setText(t.text("login.mainLocalIpLabel") + s.userPeerIp);
  // An expired account overwrites the label just set with the expired text naming the user.
  if (expired) main.accountLabel.setText(t.text("login.mainAccountExpired", {s.loginUser}));

  // The settings are written before the line list download, so they are kept whatever the download
  // returns.
  rememberLogin();

  std::string body = requests_.downloadLineList ? requests_.downloadLineList(s, s.loginUser) : std::string();
  // The catalogue is replaced by whatever the body parses to, an empty body included.
  s.lineCatalogue = IniDocument::parse(body);

  guardStep("login: selecting global routing", [&] { main.routeTypeBox.setItemIndex(0); });
  close();
}

void LoginForm::rememberLogin() {
  guardStep("login: remembering the user and language", [&] {
    SettingsKey key(*ctx_.platform.registry, *ctx_.platform.dataProtection);
    key.writeBool("savepassword", controls.rememberPasswordCheck.checked());
    // The language is stored as the box's item index in decimal, "-1" when nothing is selected;
    // restoreSettings reads it back through storedLanguage.
    key.writeString("savelang", std::to_string(controls.languageBox.itemIndex()));
    if (controls.rememberPasswordCheck.checked()) {
      key.writeString("username", controls.userNameEdit.text());  // as typed
      key.writePassword(controls.passwordEdit.text());
    }
  });
}

}  // namespace zq
