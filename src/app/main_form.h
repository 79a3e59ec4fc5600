#pragma once
// The main window: its life cycle from creation (with the modal login)
// through the first-show work to the close query and the clean-up at exit, its
// menus, tray menu and About box, and the update reminder. Toolkit-free: a view
// shows the control models of AppContext and runs their actions, which
// app/window_wiring.cpp points at these handlers.
#include <string>

#include "core/app_context.h"
#include "controls/controls.h"
#include "app/main_form_parts.h"
#include "netconfig/network_session.h"

namespace zq {

// An embedded web view as the logic sees it: it is only ever navigated.
class BrowserPane : public Control {
 public:
  using Control::Control;
  const std::string& url() const { return url_; }
  void navigate(std::string url) { url_ = std::move(url); changed(); }

 private:
  std::string url_;
};

class MainForm {
 public:
  MainForm(AppContext& ctx, MainFormParts parts, NetworkSession& network, MainFormShell shell);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // The window's hooks; the window sets close and minimise when it is built.
  MainFormShell& shell() { return shell_; }

  BrowserPane bannerView{"web1"};  // banner page
  BrowserPane newsView{"web2"};  // news page

  // Life cycle.
  void onCreate();
  void onShow();
  void onFirstShowTick();
  // Enter (13) typed while the window itself has the focus connects.
  void onKeyPress(char key);
  // True when the window may close. A conversion error of an option field is
  // thrown to the event boundary, which refuses the close.
  bool onCloseQuery();
  void onClose();
  // The user logs off or Windows shuts down (or the process is asked to end):
  // the exit steps without any question or box, then the process ends.
  void onSessionEnd();
  // The record of network changes holds something to undo (`owed`), or is
  // empty again. Windows ends a program without a visible window (in the
  // tray) a few seconds into the end of the session unless it gave its reason
  // before the end began: the reason stands while anything is left to undo,
  // and once the session ends, until the exit steps are done.
  void onUndoOwedChanged(bool owed);

  // Main menu mainMenu.
  void onAboutItemClick();   // About
  void onTopUpItemClick();   // web shop
  void onChangePasswordItemClick();   // change password
  void onRefreshLinesItemClick();  // refresh the line list
  void onAdvancedSettingsItemClick();  // advanced settings
  void onForceL2tpItemClick();         // hidden: force the L2TP settings
  void onChangeLineItemClick();  // hidden: change the line (the hotkey's action)
  // Tray menu trayMenu.
  void onTrayExitItemClick();   // exit
  void onTrayAboutItemClick() { onAboutItemClick(); }
  void onTrayShowItemClick();   // show the main window
  void onTrayAdvancedSettingsItemClick() { onAdvancedSettingsItemClick(); }

  // Update reminder (the updateReminderTimer timer).
  void onUpdateReminderTick();

  bool showMarker() const { return showMarker_; }

 private:
  void runExitSteps(bool sessionEnding);
  void writeMachineChoice();
  void deleteProgramFile(const char* name);

  AppContext& ctx_;
  MainFormParts parts_;
  NetworkSession& network_;
  MainFormShell shell_;
  bool sessionEnding_ = false;
  bool showMarker_ = false;
};

// The check digests of the session (salts C and D of the deployment).
void computeCheckDigests(Session& session, const DeploymentSettings& deployment);

// The folder-relative files the route installer leaves behind.
inline constexpr const char* kRouteBatchFiles[] = {"delroute.bat", "route.bat"};

}  // namespace zq
