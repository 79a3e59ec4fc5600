/*
 * Connects each control and window event of the forms to a handler. The lambdas capture the form,
 * the line selection or the program parts by reference, so those objects must outlive the actions
 * or be unwired first, as unwireMainWindow does for the main window. Enter keys are forwarded as
 * key code 13 to the forms' key-press handlers. Controls given no action here do nothing.
 */
#include "app/window_wiring.h"

#include "app/advanced_settings_form.h"
#include "app/change_password_form.h"
#include "app/login_form.h"
#include "app/program_parts.h"
#include "app/update_notice.h"
#include "catalogue/ping_form.h"

namespace zq {

namespace {
// The carriage-return code that the forms' key-press handlers compare with; CatalogueForm, for
// example, tests key == 13.
constexpr char kEnter = 13;
}

void wireLoginWindow(LoginForm& f) {
  LoginControls& c = f.controls;
  c.window.create = [&f] { f.onCreate(); };
  c.window.show = [&f] { f.onShow(); };
  // Enter in either edit box is the box's own key press, not the default button.
  c.userNameEdit.setEnterAction([&f] { f.onUserNameEditKeyPress(kEnter); });
  c.passwordEdit.setEnterAction([&f] { f.onPasswordEditKeyPress(kEnter); });
  c.languageBox.setAction([&f] { f.onLanguageBoxChange(); });
  c.languageBox.setDoubleClickAction([&f] { f.onLanguageBoxDoubleClick(); });
  c.topUpButton.setAction([&f] { f.onTopUpButtonClick(); });
  c.serviceButton.setAction([&f] { f.onServiceButtonClick(); });
  c.loginButton.setAction([&f] { f.onLoginButtonClick(); });
  c.closeButton.setAction([&f] { f.onCloseButtonClick(); });
  // registerButton and aliWangButton stay hidden and inert.
}

void wireLineControls(MainControls& m, LineSelection& lines) {
  // The area bar hands the clicked title's index straight to the line selection.
  m.areaBar.setTitleAction([&lines](int title) { lines.areaTitleClick(title); });
  m.routeTypeBox.setAction([&lines] { lines.onRouteTypeBoxChange(); });
  m.pptpRadio.setAction([&lines] { lines.onPptpRadioClick(); });
  m.l2tpRadio.setAction([&lines] { lines.onL2tpRadioClick(); });
  m.lineSearchEdit.setEnterAction([&lines] { lines.onLineSearchEditKeyPress(kEnter); });
  m.lineSearchButton.setAction([&lines] { lines.onLineSearchButtonClick(); });
  // The line table's click, double click, Enter and header click live in lineTableActions rather
  // than in setAction, so unwireMainWindow resets them as one struct.
  m.lineTableActions.click = [&lines] { lines.onLineTableClick(); };
  m.lineTableActions.doubleClick = [&lines] { lines.onLineTableDoubleClick(); };
  m.lineTableActions.enter = [&lines] { lines.onLineTableKeyPress(kEnter); };
  m.lineTableActions.headerClick = [&lines](int column) { lines.onLineTableHeaderClick(column); };
  m.linePingItem.setAction([&lines] { lines.onLinePingItemClick(); });
  m.lineConnectItem.setAction([&lines] { lines.onLineConnectItemClick(); });
  m.lineCopyNameItem.setAction([&lines] { lines.onLineCopyNameItemClick(); });
}

void wireMainWindow(ProgramParts& p) {
  MainControls& m = p.ctx.main;
  MainForm& f = p.mainForm;
  LatencyChecks& latency = p.latency;

  m.window.create = [&f] { f.onCreate(); };
  m.window.show = [&f] { f.onShow(); };
  // closeQuery returns the form's answer to the window rather than discarding it.
  m.window.closeQuery = [&f] { return f.onCloseQuery(); };
  m.window.close = [&f] { f.onClose(); };
  m.window.enter = [&f] { f.onKeyPress(kEnter); };
  m.window.sessionEnd = [&f] { f.onSessionEnd(); };
  // A left click on the tray icon runs the same handler as the tray menu's show item.
  m.window.trayLeftClick = [&f] { f.onTrayShowItemClick(); };

  // Area and line selection, latency tests
  wireLineControls(m, p.lineSelection);
  m.pingLineButton.setAction([&latency] { latency.onPingLineButtonClick(); });
  m.batchTestButton.setAction([&latency] { latency.onBatchTestButtonClick(); });

  // Connection
  m.connectButton.setAction([&p] { p.onConnectButtonClick(); });
  m.disconnectButton.setAction([&p] { p.onDisconnectButtonClick(); });

  // Main menu; loginQueryItem and the help menu's pages stay inert.
  m.topUpItem.setAction([&f] { f.onTopUpItemClick(); });
  m.changePasswordItem.setAction([&f] { f.onChangePasswordItemClick(); });
  m.aboutItem.setAction([&f] { f.onAboutItemClick(); });
  m.refreshLinesItem.setAction([&f] { f.onRefreshLinesItemClick(); });
  m.forceL2tpItem.setAction([&f] { f.onForceL2tpItemClick(); });
  m.advancedSettingsItem.setAction([&f] { f.onAdvancedSettingsItemClick(); });
  m.changeLineItem.setAction([&f] { f.onChangeLineItemClick(); });

  // Tray menu
  m.trayShowItem.setAction([&f] { f.onTrayShowItemClick(); });
  m.trayExitItem.setAction([&f] { f.onTrayExitItemClick(); });
  m.trayConnectItem.setAction([&p] { p.onConnectButtonClick(); });
  m.trayDisconnectItem.setAction([&p] { p.onDisconnectButtonClick(); });
  m.trayAdvancedSettingsItem.setAction([&f] { f.onTrayAdvancedSettingsItemClick(); });
  m.trayAboutItem.setAction([&f] { f.onTrayAboutItemClick(); });
}

void unwireMainWindow(MainControls& m) {
  // Clears the action of every control in all(), and for text controls also the Enter action. The
  // title action, the window events and the line table's actions are reset by the lines after the
  // loop.
  for (Control* c : m.all()) {
    c->setAction({});
    // dynamic_cast yields null for controls that are not text controls, so only those get their
    // Enter action cleared.
    if (auto* text = dynamic_cast<TextControl*>(c)) text->setEnterAction({});
  }
  m.areaBar.setTitleAction({});
  // Assigning empty structs drops the lambdas that hold references to the main form and the line
  // selection.
  m.window = {};
  m.lineTableActions = {};
}

void wirePingWindow(PingForm& f) {
  f.retestButton.setAction([&f] { f.onRetestButtonClick(); });
}

void wireAdvancedSettingsWindow(AdvancedSettingsForm& f) {
  AdvancedSettingsControls& c = f.controls;
  c.window.show = [&f] { f.onShow(); };
  // Each radio's action captures its own pointer, so check is told which radio was clicked.
  for (RadioButton* radio : c.radios) radio->setAction([&c, radio] { c.check(*radio); });
  c.okButton.setAction([&f] { f.onOkButtonClick(); });
  c.cancelButton.setAction([&f] { f.onCancelButtonClick(); });
}

void wireChangePasswordWindow(ChangePasswordForm& f) {
  ChangePasswordControls& c = f.controls;
  c.window.show = [&f] { f.onShow(); };
  c.okButton.setAction([&f] { f.onOkButtonClick(); });
  c.cancelButton.setAction([&f] { f.onCancelButtonClick(); });
}

void wireUpdateNoticeWindow(UpdateNoticeForm& f) {
  // The update notice has no create handler; only show and its two buttons are wired.
  f.window.show = [&f] { f.onShow(); };
  f.downloadButton.setAction([&f] { f.onDownloadButtonClick(); });
  f.laterButton.setAction([&f] { f.onLaterButtonClick(); });
}

}  // namespace zq
