#pragma once
// The dial-up connections a killed run left up. A remote-access connection
// outlives the process that dialled it: until someone hangs it up the
// computer stays on the VPN while the next run's window says disconnected.
// The record names the client's own connections by their entry names; a
// connection under any other name belongs to another program and is never
// touched.
#include <string>
#include <vector>

#include "netconfig/network_restore.h"
#include "platform/ras.h"

namespace zq {

// At start, before the routes and DNS are put back: hangs up every listed
// connection whose entry name is `recorded`, waiting until the system no
// longer lists it, then deletes the entry of that name. Names whose
// connection is still up afterwards stay in `report.outstanding`.
void endLeftDialUps(RasApi& ras, const std::vector<std::string>& recorded, UndoReport& report);

}  // namespace zq
