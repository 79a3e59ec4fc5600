#pragma once
// The main window's controls as the connection's state says: locked while a
// connection is prepared, dialled or up, free again when it is over.
#include "connection/connection.h"
#include "controls/main_controls.h"

namespace zq {

class ConnectionControls : public ConnectionStateListener {
 public:
  explicit ConnectionControls(MainControls& main) : main_(main) {}
  void onConnectionStateChange(ConnectionState from, ConnectionState to) override;

 private:
  // The connection controls and connectButton follow `enabled`; disconnectButton the opposite.
  void setConnectionControls(bool enabled);
  MainControls& main_;
};

}  // namespace zq
