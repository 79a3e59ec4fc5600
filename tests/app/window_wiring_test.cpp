// Every control a user can click in each window runs a handler, or is one of
// the few known to do nothing; and a model's action runs the handler behind it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/advanced_settings_form.h"
#include "app/change_password_form.h"
#include "app/update_notice.h"
#include "login_fixture.h"
#include "program_run.h"

namespace zq {
namespace {

using ::testing::ElementsAre;

// Buttons, menu items and radio buttons are the only controls treated as clickable. Edits, boxes
// and the line table are checked separately through their own action queries.
bool clickable(Control* c) {
  return dynamic_cast<Button*>(c) || dynamic_cast<MenuItem*>(c) || dynamic_cast<RadioButton*>(c);
}

// The clickable controls without an action that are not `inert`, and the
// `inert` ones that have an action after all.
std::vector<std::string> wiringFaults(const std::vector<Control*>& controls, const std::set<std::string>& inert) {
  std::vector<std::string> faults;
  for (Control* c : controls) {
    if (!clickable(c)) continue;
    // Matching is by control name. A renamed control no longer matches its inert entry, so it is
    // reported as doing nothing if it has no action.
    const bool listed = inert.count(c->name()) > 0;
    if (!c->hasAction() && !listed) faults.push_back(c->name() + " does nothing");
    // Reporting inert-listed controls that have gained an action keeps the list from hiding a
    // control once it is wired.
    if (c->hasAction() && listed) faults.push_back(c->name() + " is listed as inert but has an action");
  }
  return faults;
}

// The window events a view runs, by name, that have no action.
std::vector<std::string> missingWindowActions(const WindowActions& w, const std::set<std::string>& used) {
  // The seven events WindowActions can carry, each paired with whether its function is set. A name
  // in `used` that is absent from this table is never reported.
  const std::pair<const char*, bool> all[] = {
      {"create", bool(w.create)}, {"show", bool(w.show)},     {"closeQuery", bool(w.closeQuery)},
      {"close", bool(w.close)},   {"enter", bool(w.enter)},   {"sessionEnd", bool(w.sessionEnd)},
      {"trayLeftClick", bool(w.trayLeftClick)}};
  std::vector<std::string> missing;
  // Only events named in `used` count, so a window is not faulted for an event its view never
  // runs.
  for (const auto& [name, set] : all)
    if (used.count(name) && !set) missing.push_back(name);
  return missing;
}

TEST(WindowWiring, EveryClickableControlOfEachWindowRunsAHandlerUnlessKnownToBeInert) {
  TempMachineFile loginFile;
  logintest::LoginRun login(loginFile, demoDeployment());
  LoginControls& l = login.form->controls;
  // The login window's registerButton and aliWangButton are expected to have no action. Every
  // other clickable control of the login window must have one.
  EXPECT_THAT(wiringFaults(l.all(), {"registerButton", "aliWangButton"}), ElementsAre());
  EXPECT_THAT(missingWindowActions(l.window, {"create", "show"}), ElementsAre());
  EXPECT_TRUE(l.userNameEdit.hasEnterAction() && l.passwordEdit.hasEnterAction());
  EXPECT_TRUE(l.languageBox.hasAction() && l.languageBox.hasDoubleClickAction());

  TempMachineFile mainFile;
  mainFile.write(nettest::sessionMachine().dump());
  // The main window's models are checked right after the Program is built, without start(). Their
  // handlers must therefore be set during construction.
  nettest::ProgramRun program(mainFile.path(), 0);
  MainControls& m = program.ctx.main;
  EXPECT_THAT(wiringFaults(m.all(), {"relayButton", "accountMenu", "helpMenu", "linesMenu", "registerItem",
                                     "loginQueryItem", "tutorialItem", "faqItem", "userNoticeItem", "newsItem"}),
              ElementsAre());
  EXPECT_THAT(missingWindowActions(m.window, {"create", "show", "closeQuery", "close", "enter", "sessionEnd",
                                              "trayLeftClick"}),
              ElementsAre());
  const LineTableActions& table = m.lineTableActions;
  EXPECT_TRUE(table.click && table.doubleClick && table.enter && table.headerClick);
  EXPECT_TRUE(m.areaBar.hasTitleAction());
  EXPECT_TRUE(m.lineSearchEdit.hasEnterAction());
  EXPECT_TRUE(program.program->parts.pingForm.retestButton.hasAction());

  // The option windows are built on their own with empty callbacks. Only their own controls and
  // show event are checked.
  DnsChoice dns;
  AdvancedSettingsForm advanced(program.ctx, dns, {});
  EXPECT_THAT(wiringFaults(advanced.controls.all(), {}), ElementsAre());
  EXPECT_THAT(missingWindowActions(advanced.controls.window, {"show"}), ElementsAre());
  ChangePasswordForm password(program.ctx, {}, {});
  EXPECT_THAT(wiringFaults(password.controls.all(), {}), ElementsAre());
  EXPECT_THAT(missingWindowActions(password.controls.window, {"show"}), ElementsAre());
  UpdateNoticeForm notice(program.ctx);
  // The notice's two buttons are passed by hand rather than through an all() list.
  EXPECT_THAT(wiringFaults({&notice.downloadButton, &notice.laterButton}, {}), ElementsAre());
  EXPECT_THAT(missingWindowActions(notice.window, {"show"}), ElementsAre());
}

TEST(WindowWiring, TheLoginWindowsModelsRunItsHandlers) {
  logintest::NodeUnderTest node;
  TempMachineFile file;
  logintest::LoginRun run(file, node.deployment);
  LoginControls& c = run.form->controls;
  // Runs the form's creation through the window model, as the view would, instead of calling
  // onCreate.
  c.window.create();
  // With both fields empty, the handler's empty-account warning must be the only dialog logged.
  c.loginButton.trigger();  // nothing typed yet
  EXPECT_THAT(run.dialogs.log, ElementsAre("warning:账号不能为空"));
  c.userNameEdit.setText("demo");
  c.passwordEdit.setText("demo123");
  // Enter in the password edit must submit the login just as the button does.
  c.passwordEdit.pressEnter();
  EXPECT_TRUE(run.ctx.session.loginOk);
}

TEST(WindowWiring, TheMainWindowsModelsRunItsHandlers) {
  TempMachineFile file;
  file.write(nettest::sessionMachine().dump());
  nettest::ProgramRun run(file.path(), 0);
  MainControls& m = run.ctx.main;
  // The tray menu's show item and a left click on the tray icon each restore the window, giving a
  // count of 2.
  m.trayShowItem.trigger();
  m.window.trayLeftClick();
  EXPECT_EQ(run.tray.restores, 2);
  // Picks a column other than the current sort column (2 if it is 1, otherwise 1), so the check
  // passes only if the header click really changes the sort.
  const int column = run.program->parts.lineList.sortColumn() == 1 ? 2 : 1;
  m.lineTableActions.headerClick(column);
  EXPECT_EQ(run.program->parts.lineList.sortColumn(), column);

  // The models outlive the parts: nothing is left to run into them.
  run.program.reset();
  // After the Program is destroyed, the models in ctx.main still exist. Every action checked here
  // must be cleared, so a later click cannot call into destroyed parts.
  EXPECT_FALSE(m.trayShowItem.hasAction() || m.lineSearchEdit.hasEnterAction() || m.window.trayLeftClick ||
               m.lineTableActions.click || m.areaBar.hasTitleAction());
}

}  // namespace
}  // namespace zq
