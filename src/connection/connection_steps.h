#pragma once
// Steps of the connection handlers that belong to the network configuration,
// the browser cleanup, the L2TP preparation, the line list and the line change.
// None has a default: the program entry hands the real ones, put together
// from the network work and the option work.
#include <cstdint>
#include <functional>
#include <string>

#include "core/main_controls.h"
#include "core/option_flags.h"

namespace zq {

class ConnectionSteps {
 public:
  virtual ~ConnectionSteps() = default;

  // Storing the option controls in the settings store (saveOptions).
  virtual void storeOptions(const MainControls&) = 0;
  // Registers (hotkeyFlag "2") or releases the line-change hotkey.
  virtual void applyHotkey(const OptionFlags&) = 0;

  // The two browser-cleanup steps; a throw ends the connect attempt (the failure
  // is logged).
  virtual void cleanBrowser() = 0;

  // Before the dial: the global host route, once per run (routerList2Added).
  virtual void installGlobalRoute(bool globalRoutingSelected) = 0;
  // Before the dial: the local network lock actions and their flags.
  // `serverAddress` resolves the line's server with lookupHost when called.
  virtual void applyLocalLock(bool stoplocalOn, const std::function<std::string()>& serverAddress) = 0;
  // Host name to dotted IPv4; "" when it cannot be resolved.
  virtual std::string lookupHost(const std::string& host) = 0;
  // The L2TP check; false when the remote-access parameters cannot be opened
  // (it has shown its message and the dial goes on as mode one).
  virtual bool l2tpCheck() = 0;

  // Once connected: the routes of the chosen route type (routerListAdded).
  // False when they could not all be added.
  virtual bool installRouteTypeRoutes(const std::string& routeTypeBox) = 0;
  // Once connected: the chosen DNS servers (dnsChanged, selectedDns). False
  // when they could not be written.
  virtual bool applyVpnDns() = 0;
  // After a failed dial or a disconnect: remove the connection's routes and
  // restore the local DNS setting.
  virtual void releaseNetworkChanges() = 0;

  // The route type choice (onRouteTypeBoxChange, onGameBoxClick): index 0 prepares
  // the direct host route, any other entry loads the named route set.
  virtual void selectGlobalRoutes() = 0;
  virtual void selectRouteSet(const std::string& name) = 0;

  // The handler of the automatic line change timer (one line change).
  virtual void onAutoChangeTick() = 0;
};

}  // namespace zq
