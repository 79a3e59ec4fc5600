/*
 * Implements both the main window's life cycle steps and the connection handler steps by
 * forwarding each call to either the network steps or the option steps. Routes, DNS and the local
 * lock go to NetworkSteps. Options, hotkey, windows, L2TP, browser cleanup and line change go to
 * OptionSteps. It holds only references, so both must outlive it.
 */
#pragma once
// The steps the main window and the connection handlers name, put together from
// the network configuration (routes, DNS, local network lock) and the option
// work (options, hotkey, line change, browser cleanup, L2TP, small windows).
#include <functional>
#include <string>

#include "app/main_form_steps.h"
#include "app/option_steps.h"
#include "connection/connection_steps.h"
#include "netconfig/network_steps.h"

namespace zq {

class ProgramSteps : public MainFormLaterSteps, public ConnectionSteps {
 public:
  // Only references are kept; nothing is owned.
  ProgramSteps(NetworkSteps& network, OptionSteps& options) : network_(network), options_(options) {}

  // Main window life cycle.
  void loadIpHelper() override { network_.restoreAfterUncleanExit(); }
  void sizeRouterLists() override { network_.sizeRouterLists(); }
  // getLocalDns is served by the network's startupDns.
  void getLocalDns() override { network_.startupDns(); }
  void loadOptions(MainControls& controls, OptionFlags& flags) override { options_.loadOptions(controls, flags); }
  void storeOptions(const MainControls& controls) override { options_.storeOptions(controls); }
  void applyHotkey(const OptionFlags& flags) override { options_.applyHotkey(flags); }
  void releaseHotkey() override { options_.releaseHotkey(); }
  void cleanUpRoutes() override { network_.cleanUpRoutes(); }
  // The flag is passed through unchanged.
  void restoreLocalDns(bool tellUser) override { network_.restoreLocalDns(tellUser); }
  void showChangePassword() override { options_.showChangePassword(); }
  void showAdvancedSettings() override { options_.showAdvancedSettings(); }
  void onForceL2tpItemClick() override { options_.onForceL2tpItemClick(); }
  void onChangeLineItemClick() override { options_.onChangeLineItemClick(); }

  // Connection handlers.
  void cleanBrowser() override { options_.cleanBrowser(); }
  void installGlobalRoute(bool global) override { network_.installGlobalRoute(global); }
  // The server is passed on as a function and is not called here.
  void applyLocalLock(bool on, const std::function<std::string()>& server) override { network_.applyLocalLock(on, server); }
  std::string lookupHost(const std::string& host) override { return network_.lookupHost(host); }
  bool l2tpCheck() override { return options_.l2tpCheck(); }
  // Receives the route type box's text, and the network steps' result passes back unchanged.
  bool installRouteTypeRoutes(const std::string& routeTypeBox) override { return network_.installRouteTypeRoutes(routeTypeBox); }
  bool applyVpnDns() override { return network_.applyVpnDns(); }
  void releaseNetworkChanges() override { network_.releaseNetworkChanges(); }
  void selectGlobalRoutes() override { network_.selectGlobalRoutes(); }
  void selectRouteSet(const std::string& name) override { network_.selectRouteSet(name); }
  // The automatic line change tick is handled by the option steps.
  void onAutoChangeTick() override { options_.onAutoChangeTick(); }

 private:
  NetworkSteps& network_;
  OptionSteps& options_;
};

}  // namespace zq
