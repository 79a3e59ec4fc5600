// The language switch of the login window over both windows' texts.
#include "app/startup/login_language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/captions.h"
#include "login_fixture.h"

namespace zq {
namespace {

using logintest::LoginRun;
using logintest::MachineFile;

// Every text of the caption table as it stands now in the two windows.
std::vector<std::string> shownTexts(LoginRun& run) {
  // Login-window rows read the named control's text, and the main window adds only its caption
  // row. Six more main-window controls are then read, in the same order that expectedTexts builds.
  std::vector<std::string> out;
  for (const CaptionRow& row : captionTable()) {
    if (row.window == "login") out.push_back(run.form->controls.byName(row.control)->text());
    if (row.window == "main" && row.control == "caption") out.push_back(run.ctx.main.caption);
  }
  MainControls& m = run.ctx.main;
  for (TextControl* c : std::vector<TextControl*>{&m.sLabel2, &m.btn_conn, &m.stoplocalcheck, &m.vt1Column1, &m.N19, &m.sLabel6})
    out.push_back(c->text());
  return out;
}

// Builds the texts a switch should produce. Table rows go through captionText, followed by the six
// extra main-window texts. Those are English for langindex 2, the Chinese strings converted
// through the mapping for 3, and the Chinese strings as written otherwise. The order must match
// shownTexts, because the two vectors are compared whole.
std::vector<std::string> expectedTexts(int langindex, CharMapping& mapping) {
  std::vector<std::string> out;
  for (const CaptionRow& row : captionTable())
    if (row.window == "login" || (row.window == "main" && row.control == "caption"))
      out.push_back(captionText(row, langindex, mapping));
  const char* english[] = {"Area:", "Connect", "Automatically disable local networks when disconnected", "Delay(ms)",
                           "copy line name", "Interval:"};
  const char* chinese[] = {"地区:", "启动连接", "断线状态时自动禁止本地网络(掉线断网)", "延时(ms)", "复制线路名称",
                           "时间间隔为："};
  for (int i = 0; i < 6; ++i)
    out.push_back(langindex == 2 ? english[i] : langindex == 3 ? totraditional(mapping, chinese[i]) : chinese[i]);
  return out;
}

TEST(LanguageSwitch, EnglishThenBackToSimplifiedRewritesBothWindows) {
  MachineFile file;
  LoginRun run(file, demoDeployment());
  CharMapping& mapping = *run.ctx.platform.charMapping;
  LoginControls& c = run.form->controls;

  // The list's item index is one less than the session langindex. Item 1 gives langindex 2
  // (English), item 0 gives 1 and item 2 gives 3.
  c.lang.setItemIndex(1);
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 2);
  EXPECT_EQ(shownTexts(run), expectedTexts(2, mapping));
  EXPECT_EQ(run.appTitle, "ZelQon ADSL Client v2020.5");
  EXPECT_EQ(run.ctx.main.routetype.text(), "");  // "global" is no item of the list-only box

  c.lang.setItemIndex(0);
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 1);
  EXPECT_EQ(shownTexts(run), expectedTexts(1, mapping));
  EXPECT_EQ(c.btn_login.text(), "登  录");
  EXPECT_EQ(c.sButton2.text(), "帐户充值");
  EXPECT_EQ(run.ctx.main.routetype.text(), "全局加速");
  EXPECT_EQ(run.appTitle, "岚鲸动态IP官方版 v2020.5");
}

TEST(LanguageSwitch, TraditionalConvertsAndShowsTheTitleInTheStatusLine) {
  MachineFile file;
  LoginRun run(file, demoDeployment());
  CharMapping& mapping = *run.ctx.platform.charMapping;
  LoginControls& c = run.form->controls;
  c.lang.setItemIndex(2);
  run.form->langChange();
  // Traditional output comes from the mapping, so the expected texts are built through that same
  // mapping rather than written out.
  EXPECT_EQ(run.ctx.session.langindex, 3);
  std::vector<std::string> expected = expectedTexts(3, mapping);
  expected[10] = "嵐鯨動態IP官方版 v2020.5";  // Label3: the title, not the welcome text
  EXPECT_EQ(shownTexts(run), expected);
  EXPECT_EQ(c.Label3.text(), "嵐鯨動態IP官方版 v2020.5");
  EXPECT_EQ(c.sLabel1.text(), "用戶名:");
}

TEST(LanguageSwitch, DoubleClickTogglesSimplifiedAndEnglishNothingSelectedDoesNothing) {
  MachineFile file;
  LoginRun run(file, demoDeployment());
  LoginControls& c = run.form->controls;
  // Starting from item 2, the first double-click selects item 0. After that it alternates between
  // items 0 and 1, so langindex toggles between 1 and 2.
  c.lang.setItemIndex(2);
  run.form->langDblClick();
  EXPECT_EQ(c.lang.itemIndex(), 0);
  EXPECT_EQ(run.ctx.session.langindex, 1);
  run.form->langDblClick();
  EXPECT_EQ(c.lang.itemIndex(), 1);
  EXPECT_EQ(run.ctx.session.langindex, 2);
  run.form->langDblClick();
  EXPECT_EQ(run.ctx.session.langindex, 1);

  // With no item selected (index -1), langChange leaves the session and every control as they
  // were. The marker text on the login button shows that nothing was rewritten.
  c.lang.setItemIndex(-1);
  c.btn_login.setText("unchanged");
  run.form->langChange();
  EXPECT_EQ(run.ctx.session.langindex, 1);
  EXPECT_EQ(c.btn_login.text(), "unchanged");
}

}  // namespace
}  // namespace zq
