/*
 * Adapts one NetworkSteps object to both step interfaces, the main form's later steps and the
 * connection steps, so that tests run the real route and DNS work. Each network step forwards to
 * the matching NetworkSteps method. The option, hotkey, dialog and browser steps do nothing, and
 * l2tpCheck always answers true. The adapter keeps only a reference, so the NetworkSteps object
 * must outlive it.
 */
#pragma once
// The real network steps with the option work left out, for tests about routes
// and DNS: the option steps do nothing and the L2TP check answers "available".
#include <functional>
#include <string>

#include "app/main_form_steps.h"
#include "connection/connection_steps.h"
#include "netconfig/network_steps.h"

namespace zq {

class NetworkOnlySteps : public MainFormLaterSteps, public ConnectionSteps {
 public:
  explicit NetworkOnlySteps(NetworkSteps& network) : network_(network) {}

  // Two start-up steps map to differently named methods: loading the IP helper runs
  // restoreAfterUncleanExit, and getting the local DNS runs startupDns.
  void loadIpHelper() override { network_.restoreAfterUncleanExit(); }
  void sizeRouterLists() override { network_.sizeRouterLists(); }
  void getLocalDns() override { network_.startupDns(); }
  void cleanUpRoutes() override { network_.cleanUpRoutes(); }
  void restoreLocalDns(bool tellUser) override { network_.restoreLocalDns(tellUser); }
  void installGlobalRoute(bool global) override { network_.installGlobalRoute(global); }
  void applyLocalLock(bool on, const std::function<std::string()>& server) override { network_.applyLocalLock(on, server); }
  std::string lookupHost(const std::string& host) override { return network_.lookupHost(host); }
  // Unlike the other forwarders, the route-type and DNS steps pass back the network object's
  // success flag.
  bool installRouteTypeRoutes(const std::string& routeTypeBox) override { return network_.installRouteTypeRoutes(routeTypeBox); }
  bool applyVpnDns() override { return network_.applyVpnDns(); }
  void releaseNetworkChanges() override { network_.releaseNetworkChanges(); }
  void selectGlobalRoutes() override { network_.selectGlobalRoutes(); }
  void selectRouteSet(const std::string& name) override { network_.selectRouteSet(name); }

  // Option work: not part of these tests.
  void loadOptions(MainControls&, OptionFlags&) override {}
  void storeOptions(const MainControls&) override {}
  void applyHotkey(const OptionFlags&) override {}
  void releaseHotkey() override {}
  void showChangePassword() override {}
  void showAdvancedSettings() override {}
  void onForceL2tpItemClick() override {}
  void onChangeLineItemClick() override {}
  void cleanBrowser() override {}
  // Always true, so any caller that waits on this check proceeds.
  bool l2tpCheck() override { return true; }
  void onAutoChangeTick() override {}

 private:
  // A reference member makes the class non-assignable and ties its lifetime to the NetworkSteps
  // passed to the constructor.
  NetworkSteps& network_;
};

}  // namespace zq
