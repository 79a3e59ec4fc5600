#pragma once
// The undo at start of what an earlier run left in the network record
// (network_record.h): the run was killed, or its exit could not undo
// everything. What the system refuses stays recorded for the next start.
#include <string>
#include <vector>

#include "netconfig/network_record.h"
#include "platform/iphelper.h"
#include "platform/ras.h"
#include "platform/registry.h"

namespace zq {

// What an undo pass did: put back, could not put back (kept for the next
// start), and what no longer needed it.
struct UndoReport {
  bool hadRecord = false;
  bool leftByExit = false;     // the record came from a clean exit, not a killed run
  bool tableUnreadable = false;
  int routesRemoved = 0;
  int routesNotRemoved = 0;
  std::vector<std::string> defaultRoutesBack;     // gateways
  std::vector<std::string> defaultRoutesNotBack;  // gateways
  // Gateways of recorded default routes the computer can no longer reach (it
  // is on another network now, or their interface is gone): not re-created.
  std::vector<std::string> defaultRoutesStale;
  // The current network's gateway, given back in their place when the
  // computer had no default route; "" when none was.
  std::string defaultRouteInstead;
  int nameServersBack = 0;
  int nameServersNotBack = 0;
  std::vector<std::string> dialUpsEnded;     // entry names of the connections hung up
  std::vector<std::string> dialUpsNotEnded;  // entry names of those still up
  NetworkJournal outstanding;  // what stays in the record

  bool anyFailed() const {
    return tableUnreadable || routesNotRemoved || !defaultRoutesNotBack.empty() || nameServersNotBack ||
           !dialUpsNotEnded.empty();
  }
};

// At start, before anything else touches the network: undoes an outstanding
// record of an earlier run. First the dial-up connections it left up are hung
// up, then the routes and "NameServer" values are put back. Each undo only
// when the system still holds what the client set; an undo that fails stays in
// the record for the next start. Then a record an earlier version left in the
// user's settings key is undone as far as old_record_trust.h allows, and removed.
UndoReport restoreAfterUncleanExit(IpHelper& ipHelper, Registry& registry, RasApi& ras);

}  // namespace zq
