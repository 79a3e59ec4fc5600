// The language switch of the login window over both windows' texts.
#include "app/login_language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;

using CaptionsByName = std::map<std::string, std::string>;

// A choice of the texts the switch rewrites in the two windows, by window and control.
CaptionsByName shownTexts(LoginRun& run) {
  CaptionsByName out;
  for (const char* name : {"caption", "loginGroup", "userNameLabel", "passwordLabel", "languageLabel", "rememberPasswordCheck", "topUpButton", "serviceButton",
                           "loginButton", "closeButton", "loginStatusLabel"})
    out[std::string("login.") + name] = run.form->controls.byName(name)->text();
  MainControls& m = run.ctx.main;
  out["main.caption"] = m.caption;
  out["main.areaBoxLabel"] = m.areaBoxLabel.text();
  out["main.connectButton"] = m.connectButton.text();
  out["main.localLockCheck"] = m.localLockCheck.text();
  out["main.lineDelayColumn"] = m.lineDelayColumn.text();
  out["main.lineCopyNameItem"] = m.lineCopyNameItem.text();
  out["main.autoChangeIntervalLabel"] = m.autoChangeIntervalLabel.text();
  return out;
}

const CaptionsByName kEnglish = {
    {"login.caption", "ZelQon ADSL Client v2020.5"},
    {"login.loginGroup", "Login"},
    {"login.userNameLabel", "UserName:"},
    {"login.passwordLabel", "Password:"},
    {"login.languageLabel", "Language:"},
    {"login.rememberPasswordCheck", "save pass"},
    {"login.topUpButton", "Top Up"},
    {"login.serviceButton", "Service QQ"},
    {"login.loginButton", "Login"},
    {"login.closeButton", "Cancel"},
    {"login.loginStatusLabel", "Welcome to use ZelQon ADSL Client v2020.5"},
    {"main.caption", "ZelQon ADSL Client v2020.5"},
    {"main.areaBoxLabel", "Area:"},
    {"main.connectButton", "Connect"},
    {"main.localLockCheck", "Automatically disable local networks when disconnected"},
    {"main.lineDelayColumn", "Delay(ms)"},
    {"main.lineCopyNameItem", "copy line name"},
    {"main.autoChangeIntervalLabel", "Interval:"},
};

const CaptionsByName kSimplified = {
    {"login.caption", "岚鲸动态IP官方版 v2020.5"},
    {"login.loginGroup", "登录"},
    {"login.userNameLabel", "用户名:"},
    {"login.passwordLabel", "密  码:"},
    {"login.languageLabel", "语  言:"},
    {"login.rememberPasswordCheck", "记住密码"},
    {"login.topUpButton", "帐户充值"},
    {"login.serviceButton", "联系客服"},
    {"login.loginButton", "登  录"},
    {"login.closeButton", "关  闭"},
    {"login.loginStatusLabel", "欢迎使用岚鲸动态IP官方版 v2020.5"},
    {"main.caption", "岚鲸动态IP官方版 v2020.5"},
    {"main.areaBoxLabel", "地区:"},
    {"main.connectButton", "启动连接"},
    {"main.localLockCheck", "断线状态时自动禁止本地网络(掉线断网)"},
    {"main.lineDelayColumn", "延时(ms)"},
    {"main.lineCopyNameItem", "复制线路名称"},
    {"main.autoChangeIntervalLabel", "时间间隔为："},
};

TEST(LanguageSwitch, EnglishThenBackToSimplifiedRewritesBothWindows) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;

  c.languageBox.setItemIndex(1);
  run.form->onLanguageBoxChange();
  EXPECT_EQ(run.ctx.session.languageIndex, 2);
  EXPECT_EQ(shownTexts(run), kEnglish);
  EXPECT_EQ(run.appTitle, "ZelQon ADSL Client v2020.5");
  EXPECT_EQ(run.ctx.main.routeTypeBox.text(), "");  // "global" is no item of the list-only box

  c.languageBox.setItemIndex(0);
  run.form->onLanguageBoxChange();
  EXPECT_EQ(run.ctx.session.languageIndex, 1);
  EXPECT_EQ(shownTexts(run), kSimplified);
  EXPECT_EQ(c.loginButton.text(), "登  录");
  EXPECT_EQ(c.topUpButton.text(), "帐户充值");
  EXPECT_EQ(run.ctx.main.routeTypeBox.text(), "全局加速");
  EXPECT_EQ(run.appTitle, "岚鲸动态IP官方版 v2020.5");
}

TEST(LanguageSwitch, TraditionalConvertsAndShowsTheTitleInTheStatusLine) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;
  c.languageBox.setItemIndex(2);
  run.form->onLanguageBoxChange();
  EXPECT_EQ(run.ctx.session.languageIndex, 3);
  const CaptionsByName traditional = {
      {"login.caption", "嵐鯨動態IP官方版 v2020.5"},
      {"login.loginGroup", "登錄"},
      {"login.userNameLabel", "用戶名:"},
      {"login.passwordLabel", "密  碼:"},
      {"login.languageLabel", "語  言:"},
      {"login.rememberPasswordCheck", "記住密碼"},
      {"login.topUpButton", "帳戶充值"},
      {"login.serviceButton", "聯系客服"},
      {"login.loginButton", "登  錄"},
      {"login.closeButton", "關  閉"},
      {"login.loginStatusLabel", "嵐鯨動態IP官方版 v2020.5"},  // the title, not the welcome text
      {"main.caption", "嵐鯨動態IP官方版 v2020.5"},
      {"main.areaBoxLabel", "地區:"},
      {"main.connectButton", "啟動連接"},
      {"main.localLockCheck", "斷線狀態時自動禁止本地網絡(掉線斷網)"},
      {"main.lineDelayColumn", "延時(ms)"},
      {"main.lineCopyNameItem", "復制線路名稱"},
      {"main.autoChangeIntervalLabel", "時間間隔為："},
  };
  EXPECT_EQ(shownTexts(run), traditional);
  EXPECT_EQ(c.loginStatusLabel.text(), "嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(c.userNameLabel.text(), "用戶名:");
}

TEST(LanguageSwitch, DoubleClickTogglesSimplifiedAndEnglishNothingSelectedDoesNothing) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;
  c.languageBox.setItemIndex(2);
  run.form->onLanguageBoxDoubleClick();
  EXPECT_EQ(c.languageBox.itemIndex(), 0);
  EXPECT_EQ(run.ctx.session.languageIndex, 1);
  run.form->onLanguageBoxDoubleClick();
  EXPECT_EQ(c.languageBox.itemIndex(), 1);
  EXPECT_EQ(run.ctx.session.languageIndex, 2);
  run.form->onLanguageBoxDoubleClick();
  EXPECT_EQ(run.ctx.session.languageIndex, 1);

  c.languageBox.setItemIndex(-1);
  c.loginButton.setText("unchanged");
  run.form->onLanguageBoxChange();
  EXPECT_EQ(run.ctx.session.languageIndex, 1);
  EXPECT_EQ(c.loginButton.text(), "unchanged");
}

}  // namespace
}  // namespace zq
