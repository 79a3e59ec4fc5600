#pragma once
// The main window's steps that other pieces of the program carry out: the
// parts it is wired to (login, area lists, connection) and the steps others
// carry out (options, hotkey, routes, DNS, the smaller windows). The option
// steps (OptionSteps) have no default; a network step without its real one
// does nothing.
#include <functional>
#include <string>

#include "core/main_controls.h"
#include "core/option_flags.h"
#include "core/session.h"

namespace zq {

// The pieces the main window is wired to by the program entry.
struct MainFormParts {
  // Creates the login window, shows it modally and destroys it; its outcome is
  // the session's `loginOk`.
  std::function<void()> runLogin;
  // The three dialer components (connection, entry editor, counters).
  std::function<void()> createDialer;
  std::function<void()> destroyDialer;

  // Area and line selection: builds the area controls and restores the
  // remembered choice; a failure is thrown to the caller.
  std::function<void()> loadAreas;
  // Fills the list for the area selected in areaBox.
  std::function<void()> onAreaBoxChange;
  // Clicks the title `firstShowTitle` (nothing when there is none).
  std::function<void()> clickFirstShowTitle;
  std::function<void()> onRouteTypeBoxChange;

  // Fetches the refreshed line list: the body, "" on failure.
  std::function<std::string(const Session&)> downloadLineList;

  // Connection.
  std::function<bool()> vpnConnected;
  std::function<void()> onConnectButtonClick;
  std::function<void()> onDisconnectButtonClick;
  std::function<void()> hangUpEntry;
  // Makes the batch latency test stop writing results (clears batchTesting).
  std::function<void()> stopBatchTesting;
};

// Steps the main window names and others carry out; the program entry hands an
// object implementing them.
class MainFormLaterSteps {
 public:
  virtual ~MainFormLaterSteps() = default;
  // Creation: load the IP helper functions; size the six route lists.
  virtual void loadIpHelper() = 0;
  virtual void sizeRouterLists() = 0;
  // First show: read the local DNS setting and the chosen DNS option.
  virtual void getLocalDns() = 0;
  // First show: load the user options into their controls and flags, register
  // or release the hotkey.
  virtual void loadOptions(MainControls&, OptionFlags&) = 0;
  // saveOptions: persist the option controls; register or release the hotkey.
  virtual void storeOptions(const MainControls&) = 0;
  virtual void applyHotkey(const OptionFlags&) = 0;
  // Close: release the hotkey and its global atom.
  virtual void releaseHotkey() = 0;
  // Close: remove every route the session added and re-create the default
  // route if the local network lock deleted it.
  virtual void cleanUpRoutes() = 0;
  // Close: restore the local DNS setting when it was changed; what could not
  // be undone is kept for the next start and, when `tellUser`, shown.
  virtual void restoreLocalDns(bool tellUser) = 0;
  // Menus: the change-password window and the advanced settings window, modal.
  virtual void showChangePassword() = 0;
  virtual void showAdvancedSettings() = 0;
  // Menus: the hidden items "L2TP强制生效" and "一键换IP" (the hotkey's action).
  virtual void onForceL2tpItemClick() = 0;
  virtual void onChangeLineItemClick() = 0;
};

// What the main window's system window does for the logic.
struct MainFormShell {
  std::function<void()> close;             // asks to close (query, then close)
  std::function<void()> minimize;          // minimise the window
  std::function<void(int)> exitProcess;    // end the process at once
  std::string programDir;                  // folder of the executable
};

}  // namespace zq
