#pragma once
// Mode two dials L2TP without IPsec, which the remote-access manager accepts
// only with its parameter ProhibitIpSec = 1, read when its service starts. The
// check before each L2TP dial sets the parameter on a machine that never had
// it, and prepareL2tp makes it take effect without a reboot: it ends the
// service host of the netsvcs group and starts the services involved again.
#include <cstdint>
#include <string>

#include "core/app_context.h"

namespace zq {

inline constexpr const char* kRasManParametersKey = "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters";
inline constexpr const char* kProhibitIpSec = "ProhibitIpSec";

// The services started again, in this order, each twice with a pause between.
inline constexpr const char* kL2tpServices[] = {"AudioSrv", "CryptSvc", "RasMan", "Dhcp", "lanmanworkstation",
                                                "netman"};
inline constexpr std::int64_t kServiceRestartPauseMs = 1000;
inline constexpr std::int64_t kL2tpSettleMs = 10000;

class L2tpPreparation {
 public:
  explicit L2tpPreparation(AppContext& ctx) : ctx_(ctx) {}

  // Before an L2TP dial. False when the remote-access parameters key cannot be
  // opened (the user was told; the dial goes on as mode one). When the value
  // is not 1 yet, writes it, tells the user and runs prepareL2tp.
  bool check();
  // Writes the value, ends the netsvcs service host and restarts the services.
  void prepareL2tp();
  // The hidden menu item "L2TP强制生效": asks, prepares, reports.
  void onForceL2tpItemClick();

 private:
  AppContext& ctx_;
};

}  // namespace zq
