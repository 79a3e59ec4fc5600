/*
 * Holds the table of caption rows, each naming a window, a control and a text key, built once on
 * the first call. captionText gives a row's text in a language through the char mapping.
 * setMainCaption writes one text into the main window's controls by name. It handles the window's
 * own caption and the route type box directly, and finds any other control by searching the main
 * controls for one of that name.
 */
#include "core/captions.h"

#include "core/language.h"

namespace zq {

const std::vector<CaptionRow>& captionTable() {
  // Each main row's control name must be "caption", "routeTypeBox" or the name() of a text control
  // in MainControls, or setMainCaption returns false for it.
  static const std::vector<CaptionRow> rows = {
      {"app", "title", "app.title"},
      {"login", "userNameLabel", "login.userNameLabel"},
      {"login", "passwordLabel", "login.passwordLabel"},
      {"login", "languageLabel", "login.languageLabel"},
      {"login", "rememberPasswordCheck", "login.rememberPasswordCheck"},
      {"login", "registerButton", "login.registerButton"},
      {"login", "topUpButton", "login.topUpButton"},
      {"login", "aliWangButton", "login.aliWangButton"},
      {"login", "serviceButton", "login.serviceButton"},
      {"login", "loginButton", "login.loginButton"},
      {"login", "closeButton", "login.closeButton"},
      {"login", "loginStatusLabel", "login.loginStatusLabel"},
      {"login", "loginGroup", "login.loginGroup"},
      {"login", "caption", "login.caption"},
      {"main", "caption", "main.caption"},
      {"main", "areaBoxLabel", "main.areaBoxLabel"},
      {"main", "lineBoxLabel", "main.lineBoxLabel"},
      {"main", "modeLabel", "main.modeLabel"},
      {"main", "routeLabel", "main.routeLabel"},
      {"main", "routeTypeBox", "main.routeTypeBox"},
      {"main", "encryptionCheck", "main.encryptionCheck"},
      {"main", "batchTestButton", "main.batchTestButton"},
      {"main", "pingLineButton", "main.pingLineButton"},
      {"main", "statusLabel", "main.statusLabel"},
      {"main", "connectedProtocolLabel", "main.connectedProtocolLabel"},
      {"main", "lineNameColumn", "main.lineNameColumn"},
      {"main", "lineDelayColumn", "main.lineDelayColumn"},
      {"main", "lineOnlineRateColumn", "main.lineOnlineRateColumn"},
      {"main", "accountMenu", "main.accountMenu"},
      {"main", "registerItem", "main.registerItem"},
      {"main", "topUpItem", "main.topUpItem"},
      {"main", "changePasswordItem", "main.changePasswordItem"},
      {"main", "helpMenu", "main.helpMenu"},
      {"main", "tutorialItem", "main.tutorialItem"},
      {"main", "faqItem", "main.faqItem"},
      {"main", "userNoticeItem", "main.userNoticeItem"},
      {"main", "newsItem", "main.newsItem"},
      {"main", "aboutItem", "main.aboutItem"},
      {"main", "linesMenu", "main.linesMenu"},
      {"main", "refreshLinesItem", "main.refreshLinesItem"},
      {"main", "advancedSettingsItem", "main.advancedSettingsItem"},
      {"main", "trayAdvancedSettingsItem", "main.trayAdvancedSettingsItem"},
      {"main", "linePingItem", "main.linePingItem"},
      {"main", "lineConnectItem", "main.lineConnectItem"},
      {"main", "lineCopyNameItem", "main.lineCopyNameItem"},
      {"main", "trayShowItem", "main.trayShowItem"},
      {"main", "trayExitItem", "main.trayExitItem"},
      {"main", "trayAboutItem", "main.trayAboutItem"},
      {"main", "connectButton", "main.connectButton"},
      {"main", "disconnectButton", "main.disconnectButton"},
      {"main", "lineSearchButton", "main.lineSearchButton"},
      {"main", "aclcheck", "main.aclcheck"},
      {"main", "autoChangeIntervalLabel", "main.autoChangeIntervalLabel"},
      {"main", "autoChangeSecondsLabel", "main.autoChangeSecondsLabel"},
      {"main", "acldelcheck", "main.acldelcheck"},
      {"main", "shortcutkeycheck", "main.shortcutkeycheck"},
      {"main", "redialcheck", "main.redialcheck"},
      {"main", "redialIntervalLabel", "main.redialIntervalLabel"},
      {"main", "redialSecondsLabel", "main.redialSecondsLabel"},
      {"main", "stoplocalcheck", "main.stoplocalcheck"},
  };
  return rows;
}

std::string captionText(const CaptionRow& row, Language language, CharMapping& mapping) {
  // Hands the key's table row to textIn, which picks the language's text and converts it through
  // `mapping`.
  return textIn(language, row.text.row(), mapping);
}

namespace {

TextControl* mainTextControl(MainControls& m, std::string_view name) {
  // The first control with a matching name decides the result: if it is not a text control,
  // dynamic_cast gives null and the search does not go on to later controls.
  for (Control* c : m.all())
    if (c->name() == name) return dynamic_cast<TextControl*>(c);
  return nullptr;
}

}  // namespace

bool setMainCaption(MainControls& main, std::string_view control, const std::string& text) {
  // The window's own caption is a field, not a control in the list, so it is written before any
  // search.
  if (control == "caption") {
    main.caption = text;
    return true;
  }
  // The route type box is written through its own member rather than found through the search.
  if (control == "routeTypeBox") {
    // A list-only box: its text can only name one of its items.
    main.routeTypeBox.setText(text);
    return true;
  }
  if (TextControl* c = mainTextControl(main, control)) {
    c->setText(text);
    return true;
  }
  // Reached for a name no control has, or for a control that takes no text.
  return false;
}

}  // namespace zq
