#pragma once
// Network steps that leave the network alone, for tests of windows that are
// not about routes or DNS.
#include <string>

#include "app/startup/main_form_steps.h"
#include "connection/connection_steps.h"

namespace zq {

class IdleLaterSteps : public MainFormLaterSteps {
 public:
  void loadiphelper() override {}
  void sizerouterlists() override {}
  void getlocaldns() override {}
  void cleanuproutes() override {}
  void restorelocaldns() override {}
};

class IdleConnectionSteps : public ConnectionSteps {
 public:
  void installGlobalRoute(bool) override {}
  void applyLocalLock(bool, const std::function<std::string()>&) override {}
  std::string lookuphost(const std::string& host) override { return host; }
  void installRouteTypeRoutes(const std::string&) override {}
  void applyVpnDns() override {}
  void releaseNetworkChanges() override {}
  void selectGlobalRoutes() override {}
  void selectRouteSet(const std::string&) override {}
};

}  // namespace zq
