#pragma once
// What the main window is wired to: the login, the area lists, the
// connection, the user options and the hotkey, the smaller windows; the
// network session's steps it names come from the session itself.
#include <functional>
#include <string>

#include "controls/main_controls.h"
#include "core/options_check.h"
#include "core/option_flags.h"
#include "core/session.h"

namespace zq {

// The option work the main window calls: the user options and the hotkey,
// the small windows, the hidden menu items.
struct MainFormOptions {
  // First show: load the user options into their controls and flags, register
  // or release the hotkey.
  std::function<void(MainControls&, OptionFlags&)> loadOptions;
  // saveOptions: persist the option controls; register or release the hotkey.
  OptionsStore storeOptions;
  // Close: release the hotkey and its global atom.
  std::function<void()> releaseHotkey;
  // Menus: the change-password window and the advanced settings window, modal.
  std::function<void()> showChangePassword;
  std::function<void()> showAdvancedSettings;
  // Menus: the hidden items "L2TP强制生效" and "一键换IP" (the hotkey's action).
  std::function<void()> onForceL2tpItemClick;
  std::function<void()> onChangeLineItemClick;
};

// The pieces the main window is wired to by the program entry.
struct MainFormParts {
  // Creates the login window, shows it modally and destroys it; its outcome is
  // the session's `loginOk`.
  std::function<void()> runLogin;
  // The three dialer components (connection, entry editor, counters).
  std::function<void()> createDialer;
  std::function<void()> destroyDialer;
  // The watch over the network changes the system makes (the lock, the
  // resume): started once the window and the dialer exist.
  std::function<void()> startNetworkWatch;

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

  // The user options, the hotkey and the menus' option work.
  MainFormOptions options;
};

// What the main window's system window does for the logic.
struct MainFormShell {
  std::function<void()> close;             // asks to close (query, then close)
  std::function<void()> minimize;          // minimise the window
  std::function<void(int)> exitProcess;    // end the process at once
  // The end of the user's session: the system is told why the window holds it
  // up while the exit steps run, and told when they are done.
  std::function<void(const std::string& reason)> holdSessionEnd;
  std::function<void()> releaseSessionEnd;
  std::string programDir;                  // folder of the executable
};

}  // namespace zq
