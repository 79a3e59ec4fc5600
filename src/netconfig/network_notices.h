#pragma once
// What the user is told about the network changes: after an undo at start-up,
// when an exit could not undo everything, and when a connection came up
// without all of its routes or DNS servers.
#include <string>

#include "core/language.h"
#include "netconfig/network_restore.h"
#include "netconfig/network_session.h"

namespace zq {

// The notice after the start-up undo; "" when there was nothing to undo.
std::string restoreNotice(const UndoReport& report, const Texts& texts);

// The notice of an exit that left undos for the next start; "" when none.
std::string exitNotice(const NetworkJournal& outstanding, const Texts& texts);

// The exit gave back the default route of the network the computer is on now
// (through `now`) instead of the one the lock had taken (through `recorded`).
std::string defaultRouteReplacedText(const std::string& recorded, const std::string& now, const Texts& texts);

// The status line after the lock held through a change the system made; ""
// when it had nothing to do.
std::string lockHeldText(const LockRepair& repair, const Texts& texts);

// What the connected steps could not do, for the status line and the tray balloon.
struct ConnectedShortfall {
  bool routes = false;  // the routes of the route type were not all added
  bool dns = false;     // the chosen DNS servers could not be written
  bool ipv6 = false;    // IPv6 beside the tunnel could not be blocked
  bool any() const { return routes || dns || ipv6; }
};
std::string connectedShortfallText(const ConnectedShortfall& shortfall, const Texts& texts);

}  // namespace zq
