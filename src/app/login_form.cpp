#include "app/login_form.h"

#include "platform/diag_log.h"

#include <memory>

#include "core/convert.h"
#include "core/settings_store.h"
#include "app/login_language.h"
#include "app/update_notice.h"
#include "app/update_reminder.h"
#include "service/code_page_http.h"
#include "service/digests.h"
#include "service/endpoints.h"

namespace zq {

LoginRequests LoginRequests::over(HttpClient& http, CodePage& codePage) {
  auto service = std::make_shared<CodePageHttp>(http, codePage);
  LoginRequests r;
  r.netcheck = [service](std::string_view node) { return zq::netcheck(*service, node); };
  r.accountcheck = [service](Session& s, std::string_view user, std::string_view pass) {
    return zq::accountcheck(*service, s, user, pass);
  };
  r.downloadlinelist = [service, &codePage](const Session& s, std::string_view user) {
    return zq::downloadlinelist(*service, codePage, s, user);
  };
  return r;
}

LoginForm::LoginForm(AppContext& ctx, LoginRequests requests, LoginShell shell)
    : ctx_(ctx), requests_(std::move(requests)), shell_(std::move(shell)) {}

void LoginForm::close() {
  closed_ = true;
  if (shell_.close) shell_.close();
}

void LoginForm::FormCreate() {
  controls.caption.setText(ctx_.appTitle());
  restoreSettings();
}

void LoginForm::restoreSettings() {
  // One guard for all steps: the first failure skips the rest.
  guardStep("login window: restoring the remembered settings", [&] {
    SettingsKey key(*ctx_.platform.registry, *ctx_.platform.dataProtection);
    controls.chkpass.setChecked(key.readBool("savepassword"));
    if (controls.chkpass.checked()) {
      controls.edt_user.setText(key.readString("username"));
      controls.edt_pass.setText(key.readPassword());
    }
    const std::string savelang = key.readString("savelang");
    if (!savelang.empty()) {
      controls.lang.setItemIndex(strtoint(savelang));
      langChange();
    } else {
      controls.lang.setItemIndex(0);  // the built-in texts stay, langindex stays 0
    }
  });
}

void LoginForm::FormShow() {
  if (shell_.navigateBanner) shell_.navigateBanner(ctx_.deployment.bannerPage);
}

void LoginForm::edt_userKeyPress(char key) {
  if (key == 13) btn_loginClick();
}

void LoginForm::edt_passKeyPress(char key) {
  if (key == 13) btn_loginClick();
}

void LoginForm::langChange() { languageSwitch(ctx_, controls, shell_.setAppTitle); }

void LoginForm::langDblClick() { languageToggle(ctx_, controls, shell_.setAppTitle); }

void LoginForm::btn_exitClick() { close(); }

void LoginForm::sButton2Click() {
  if (ctx_.platform.urlOpener) ctx_.platform.urlOpener->open(ctx_.deployment.shopPage);
}

void LoginForm::sButton4Click() {
  if (ctx_.platform.urlOpener) ctx_.platform.urlOpener->open(ctx_.deployment.supportPage);
}

bool LoginForm::discover() {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  controls.Label3.setVisible(true);
  controls.Label3.setColor(kRed);
  controls.Label3.setText(t.pick("Connecting to server, please wait......", "请稍候，正在向主节点获取连接信息......"));
  ctx_.scheduler.processMessages();

  auto take = [&s](const std::string& body) {
    DiscoveryReply r = parsediscovery(body);
    s.userpeerip = r.userpeerip;
    s.directip = r.directip;
    s.latestver = r.latestver;
    s.updateflag = r.updateflag;
    s.reportinterval = r.reportinterval;
    s.updateurl = r.updateurl;
    return r.host;
  };
  const std::string& primary = ctx_.deployment.primaryNode;
  const std::string& fallback = ctx_.deployment.fallbackNode;
  std::string body = requests_.netcheck ? requests_.netcheck(primary) : std::string();
  if (!body.empty()) {
    s.mainhost = take(body);
    s.sparehost = fallback;
    logInfo("discovery: node " + primary + " answered; service host " + s.mainhost + ", spare " + s.sparehost);
    return true;
  }
  body = requests_.netcheck ? requests_.netcheck(fallback) : std::string();
  if (!body.empty()) {
    s.sparehost = take(body);
    s.mainhost = fallback;
    logInfo("discovery: node " + fallback + " answered; service host " + s.mainhost + ", spare " + s.sparehost);
    return true;
  }
  logWarn("discovery: neither " + primary + " nor " + fallback + " answered");
  ctx_.dialogs.message(t.pick("network quality is poor, please try connecting again or try again later",
                              "服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试"));
  ctx_.scheduler.processMessages();
  controls.Label3.setVisible(false);
  return false;
}

bool LoginForm::versionGate() {
  Session& s = ctx_.session;
  if (s.latestver != kNewerRelease) return true;
  s.updatereminders = 0;
  ctx_.timers.vercheck.setEnabled(true);
  if (s.updateflag == "3") {
    close();
    openUpdateUrl(ctx_, s.updateurl);
    return false;
  }
  controls.Label3.setText(ctx_.texts.pick(
      "There have been updated version, the old version may not be available, we strongly recommend that you "
      "download the latest version",
      "已经新版本，旧版本可能无法使用，建议您下载最新版本"));
  if (shell_.showUpdateNotice) shell_.showUpdateNotice();
  if (s.updatechosen == "2") {
    close();
    return false;
  }
  return true;
}

void LoginForm::btn_loginClick() {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  if (controls.edt_user.text().empty()) {
    ctx_.dialogs.warning(t.pick("The user name cannot be empty", "账号不能为空"));
    controls.edt_user.setFocus();
    return;
  }
  if (controls.edt_pass.text().empty()) {
    ctx_.dialogs.warning(t.pick("Password cannot be empty", "密码必须输入"));
    controls.edt_pass.setFocus();
    return;
  }
  const std::string user = trim(controls.edt_user.text());
  const std::string pass = trim(controls.edt_pass.text());
  s.userdigest = userdigestof(user, ctx_.deployment);
  s.passdigest = passdigestof(pass, ctx_.deployment);
  s.viewstr = viewstrof(user, pass);

  if (!discover()) return;
  if (!versionGate()) return;

  const std::string reply = requests_.accountcheck ? requests_.accountcheck(s, user, pass) : std::string();
  auto refuse = [&](std::string_view english, std::string_view chinese) {
    logInfo("login: " + user + " refused (" + reply + ")");
    const std::string text = t.pick(english, chinese);
    ctx_.dialogs.message(text);
    controls.Label3.setText(text);
    controls.edt_user.setFocus();
  };
  if (reply.empty()) {
    logWarn("login: " + user + " not checked, the service did not answer");
    ctx_.dialogs.message(t.pick("network quality is poor, please try connecting again or try again later",
                                "服务器繁忙或此时网络质量差，请重新尝试连接或稍后再试"));
    controls.Label3.setVisible(false);
    controls.edt_user.setFocus();
    return;
  }
  if (reply == "error") return refuse("The user name or password is incorrect", "用户名或密码错误");
  if (reply == "useup")
    return refuse("This account free test time has run out, please register normal account",
                  "此帐户免费测试时间已经用完，请注册正式帐户");
  const bool expired = reply == "expire";
  if (expired) {
    const std::string text = t.pick("This account has expired, please recharge in time to use",
                                    "此帐户已过期，请及时充值后才能使用此功能");
    ctx_.dialogs.message(text);
    controls.Label3.setText(text);
    s.expiredflag = "2";
  }
  s.accountinfo = reply;
  logInfo("login: " + user + (expired ? " accepted, account expired" : " accepted"));
  completeLogin(expired);
}

void LoginForm::completeLogin(bool expired) {
  const Texts& t = ctx_.texts;
  Session& s = ctx_.session;
  MainControls& main = ctx_.main;
  s.loginok = true;
  s.loginuser = trim(controls.edt_user.text());
  s.loginpass = trim(controls.edt_pass.text());

  main.userlabel.setText(t.pick("UserName：", "用户名：") + s.loginuser + "  " + s.accountinfo);
  main.statuslabel.setText(t.pick("Disconnected", "未连接"));
  main.localiplabel.setText(t.pick("Local IP：", "本地IP为：") + s.userpeerip);
  if (expired) main.userlabel.setText("用户名：" + s.loginuser + "  已过期");

  rememberLogin();

  std::string body = requests_.downloadlinelist ? requests_.downloadlinelist(s, s.loginuser) : std::string();
  s.lineCatalogue = IniDocument::parse(body);

  guardStep("login: selecting global routing", [&] { main.routetype.setItemIndex(0); });
  close();
}

void LoginForm::rememberLogin() {
  guardStep("login: remembering the user and language", [&] {
    SettingsKey key(*ctx_.platform.registry, *ctx_.platform.dataProtection);
    key.writeBool("savepassword", controls.chkpass.checked());
    key.writeString("savelang", std::to_string(controls.lang.itemIndex()));
    if (controls.chkpass.checked()) {
      key.writeString("username", controls.edt_user.text());  // as typed
      key.writePassword(controls.edt_pass.text());
    }
  });
}

}  // namespace zq
