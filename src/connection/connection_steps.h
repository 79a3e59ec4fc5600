#pragma once
// Steps of the connection handlers that belong to the network configuration,
// the browser cleanup, the L2TP preparation, the line list and the line change.
// The main window supplies the real ones; the option steps (storing, hotkey,
// cleanup, L2TP, line change) have no default.
#include <cstdint>
#include <functional>
#include <string>

#include "app/main_controls.h"
#include "app/option_flags.h"

namespace zq {

class ConnectionSteps {
 public:
  virtual ~ConnectionSteps() = default;

  // Storing the option controls in the settings store (saveOptions).
  virtual void storeOptions(const MainControls&) = 0;
  // Registers (hotkeyflag "2") or releases the line-change hotkey.
  virtual void applyHotkey(const OptionFlags&) = 0;

  // The two browser-cleanup steps; a throw ends the connect handler silently.
  virtual void cleanBrowser() = 0;

  // Connect step 9: the global host route, once per run (routerlist2added).
  virtual void installGlobalRoute(bool /*globalRoutingSelected*/) {}
  // Connect step 10: the local network lock actions and their flags.
  // `serverAddress` resolves the line's server with lookuphost when called.
  virtual void applyLocalLock(bool /*stoplocalOn*/, const std::function<std::string()>& /*serverAddress*/) {}
  // Host name to dotted IPv4; the name itself when it cannot be resolved.
  virtual std::string lookuphost(const std::string& host) { return host; }
  // The L2TP check; false when the remote-access parameters cannot be opened
  // (it has shown its message and the dial goes on as mode one).
  virtual bool l2tpCheck() = 0;

  // Success action 3: the routes of the chosen route type (routerlistadded).
  virtual void installRouteTypeRoutes(const std::string& /*routetype*/) {}
  // Success action 4: the chosen DNS servers (dnschanged, selecteddns).
  virtual void applyVpnDns() {}
  // Failure action 3 / disconnect step 8: remove the connection's routes and
  // restore the local DNS setting.
  virtual void releaseNetworkChanges() {}

  // The handler of the automatic line change timer (one line change).
  virtual void autochangelineTimer() = 0;
};

}  // namespace zq
