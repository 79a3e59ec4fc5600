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

using Texts = std::map<std::string, std::string>;

// A choice of the texts the switch rewrites in the two windows, by window and control.
Texts shownTexts(LoginRun& run) {
  Texts out;
  for (const char* name : {"caption", "sGroupBox1", "sLabel1", "sLabel2", "sLabel3", "chkpass", "sButton2", "sButton4",
                           "btn_login", "btn_exit", "Label3"})
    out[std::string("login.") + name] = run.form->controls.byName(name)->text();
  MainControls& m = run.ctx.main;
  out["main.caption"] = m.caption;
  out["main.sLabel2"] = m.sLabel2.text();
  out["main.btn_conn"] = m.btn_conn.text();
  out["main.stoplocalcheck"] = m.stoplocalcheck.text();
  out["main.vt1Column1"] = m.vt1Column1.text();
  out["main.N19"] = m.N19.text();
  out["main.sLabel6"] = m.sLabel6.text();
  return out;
}

const Texts kEnglish = {
    {"login.caption", "ZelQon ADSL Client v2020.5"},
    {"login.sGroupBox1", "Login"},
    {"login.sLabel1", "UserName:"},
    {"login.sLabel2", "Password:"},
    {"login.sLabel3", "Language:"},
    {"login.chkpass", "save pass"},
    {"login.sButton2", "Top Up"},
    {"login.sButton4", "Service QQ"},
    {"login.btn_login", "Login"},
    {"login.btn_exit", "Cancel"},
    {"login.Label3", "Welcome to use ZelQon ADSL Client v2020.5"},
    {"main.caption", "ZelQon ADSL Client v2020.5"},
    {"main.sLabel2", "Area:"},
    {"main.btn_conn", "Connect"},
    {"main.stoplocalcheck", "Automatically disable local networks when disconnected"},
    {"main.vt1Column1", "Delay(ms)"},
    {"main.N19", "copy line name"},
    {"main.sLabel6", "Interval:"},
};

const Texts kSimplified = {
    {"login.caption", "岚鲸动态IP官方版 v2020.5"},
    {"login.sGroupBox1", "登录"},
    {"login.sLabel1", "用户名:"},
    {"login.sLabel2", "密  码:"},
    {"login.sLabel3", "语  言:"},
    {"login.chkpass", "记住密码"},
    {"login.sButton2", "帐户充值"},
    {"login.sButton4", "联系客服"},
    {"login.btn_login", "登  录"},
    {"login.btn_exit", "关  闭"},
    {"login.Label3", "欢迎使用岚鲸动态IP官方版 v2020.5"},
    {"main.caption", "岚鲸动态IP官方版 v2020.5"},
    {"main.sLabel2", "地区:"},
    {"main.btn_conn", "启动连接"},
    {"main.stoplocalcheck", "断线状态时自动禁止本地网络(掉线断网)"},
    {"main.vt1Column1", "延时(ms)"},
    {"main.N19", "复制线路名称"},
    {"main.sLabel6", "时间间隔为："},
};

TEST(LanguageSwitch, EnglishThenBackToSimplifiedRewritesBothWindows) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;

  c.lang.setItemIndex(1);
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 2);
  EXPECT_EQ(shownTexts(run), kEnglish);
  EXPECT_EQ(run.appTitle, "ZelQon ADSL Client v2020.5");
  EXPECT_EQ(run.ctx.main.routetype.text(), "");  // "global" is no item of the list-only box

  c.lang.setItemIndex(0);
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 1);
  EXPECT_EQ(shownTexts(run), kSimplified);
  EXPECT_EQ(c.btn_login.text(), "登  录");
  EXPECT_EQ(c.sButton2.text(), "帐户充值");
  EXPECT_EQ(run.ctx.main.routetype.text(), "全局加速");
  EXPECT_EQ(run.appTitle, "岚鲸动态IP官方版 v2020.5");
}

TEST(LanguageSwitch, TraditionalConvertsAndShowsTheTitleInTheStatusLine) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;
  c.lang.setItemIndex(2);
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 3);
  const Texts traditional = {
      {"login.caption", "嵐鯨動態IP官方版 v2020.5"},
      {"login.sGroupBox1", "登錄"},
      {"login.sLabel1", "用戶名:"},
      {"login.sLabel2", "密  碼:"},
      {"login.sLabel3", "語  言:"},
      {"login.chkpass", "記住密碼"},
      {"login.sButton2", "帳戶充值"},
      {"login.sButton4", "聯系客服"},
      {"login.btn_login", "登  錄"},
      {"login.btn_exit", "關  閉"},
      {"login.Label3", "嵐鯨動態IP官方版 v2020.5"},  // the title, not the welcome text
      {"main.caption", "嵐鯨動態IP官方版 v2020.5"},
      {"main.sLabel2", "地區:"},
      {"main.btn_conn", "啟動連接"},
      {"main.stoplocalcheck", "斷線狀態時自動禁止本地網絡(掉線斷網)"},
      {"main.vt1Column1", "延時(ms)"},
      {"main.N19", "復制線路名稱"},
      {"main.sLabel6", "時間間隔為："},
  };
  EXPECT_EQ(shownTexts(run), traditional);
  EXPECT_EQ(c.Label3.text(), "嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(c.sLabel1.text(), "用戶名:");
}

TEST(LanguageSwitch, DoubleClickTogglesSimplifiedAndEnglishNothingSelectedDoesNothing) {
  TempMachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;
  c.lang.setItemIndex(2);
  run.form->langDblClick();
  EXPECT_EQ(c.lang.itemIndex(), 0);
  EXPECT_EQ(run.ctx.session.langindex, 1);
  run.form->langDblClick();
  EXPECT_EQ(c.lang.itemIndex(), 1);
  EXPECT_EQ(run.ctx.session.langindex, 2);
  run.form->langDblClick();
  EXPECT_EQ(run.ctx.session.langindex, 1);

  c.lang.setItemIndex(-1);
  c.btn_login.setText("unchanged");
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 1);
  EXPECT_EQ(c.btn_login.text(), "unchanged");
}

}  // namespace
}  // namespace zq
