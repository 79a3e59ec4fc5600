/*
 * Maps each connection state change onto the main window's enabled controls. Preparing locks the
 * connection controls, and dialling disables only connect. Connected also locks the game box,
 * batch test and line table, and frees disconnect. Dropped and idle free the connection controls
 * again. Only an Idle reached from Disconnecting also gives back the game box and the relay
 * button.
 */
#include "app/connection_controls.h"

#include <initializer_list>

namespace zq {

void ConnectionControls::setConnectionControls(bool enabled) {
  MainControls& m = main_;
  for (Control* c : std::initializer_list<Control*>{&m.lineBox, &m.areaBox, &m.routeTypeBox, &m.encryptionCheck,
                                                    &m.pptpRadio, &m.l2tpRadio, &m.pingLineButton, &m.batchTestButton,
                                                    &m.lineTable, &m.lineSearchEdit, &m.lineSearchButton,
                                                    &m.connectButton})
    c->setEnabled(enabled);
  // The disconnect button is always set opposite to the connection group, connect included.
  m.disconnectButton.setEnabled(!enabled);
}

void ConnectionControls::onConnectionStateChange(ConnectionState from, ConnectionState to) {
  MainControls& m = main_;
  switch (to) {
    case ConnectionState::Preparing:
      setConnectionControls(false);
      break;
    case ConnectionState::Dialling:
      m.connectButton.setEnabled(false);
      break;
    case ConnectionState::Connected:
      // No route type or test while the line is up; the line list stays put.
      m.gameBox.setEnabled(false);
      m.batchTestButton.setEnabled(false);
      m.lineTable.setEnabled(false);
      m.disconnectButton.setEnabled(true);
      break;
    case ConnectionState::Dropped:
      // A drop frees the connection controls but leaves gameBox and relayButton as they were.
      setConnectionControls(true);
      break;
    case ConnectionState::Idle:
      setConnectionControls(true);
      if (from == ConnectionState::Disconnecting) {
        // A disconnect also gives back the route type and relay choices.
        m.gameBox.setEnabled(true);
        m.relayButton.setEnabled(true);
      }
      break;
    // Nothing changes while disconnecting; the controls wait for Idle.
    case ConnectionState::Disconnecting:
      break;
  }
}

}  // namespace zq
