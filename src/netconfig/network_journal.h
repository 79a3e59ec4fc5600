#pragma once
// What undoes the client's changes to the routing table and to the adapters'
// "NameServer" values, kept in the registry so that a client that was killed
// can give the network back at its next start, whoever starts it. Every change
// goes through NetworkChanges, which records the undo before applying it. A
// route list operation is recorded once before its first change (everything
// it may do) and once after its last (what it did), so the cost of the record
// grows with the changes, not with their square. A clean exit keeps only what
// it could not undo.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/iphelper.h"
#include "platform/ras.h"
#include "platform/registry.h"

namespace zq {

// Where the record is kept: one record for the computer, since the changes
// are the computer's, in the program's machine key (HKEY_LOCAL_MACHINE, the
// registry seam's one view for the 32- and 64-bit clients), which the client
// gives an access list that lets only Administrators and SYSTEM write it. A
// record in the user's settings key (where earlier versions kept it) could be
// written by any program the user runs.
constexpr Hive kNetworkRecordHive = Hive::LocalMachine;
constexpr const char* kNetworkRecordKey = "SOFTWARE\\zelqondtsoftclient";
constexpr const char* kNetworkJournalValue = "networkjournal";
// The IPv6 entries (the adapters' IPv6 "NameServer" values), in a value of
// their own: versions that know only the first value read it whole, as they
// reject a record with a line they do not know.
constexpr const char* kNetworkJournalIpv6Value = "networkjournal6";
// The earlier versions' place: HKEY_CURRENT_USER, the settings key, same value name.
constexpr Hive kOldNetworkRecordHive = Hive::CurrentUser;
// The key of an adapter's TCP/IP settings (HKEY_LOCAL_MACHINE).
std::string interfaceKeyPath(const std::string& adapterName);
// The key of its IPv6 settings (Tcpip6), whose "NameServer" holds its IPv6 DNS servers.
std::string ipv6InterfaceKeyPath(const std::string& adapterName);

struct NameServerChange {
  std::string adapter;
  bool hadValue = false;    // "NameServer" existed before the first write
  std::string original;     // its text then
  // What the client wrote: the last value, and while a write is under way the
  // value before it too (the write may not have happened).
  std::vector<std::string> written;
  bool ipv6 = false;  // the adapter's IPv6 value (Tcpip6), not its IPv4 one
  bool operator==(const NameServerChange&) const = default;
};

struct NetworkJournal {
  // Routes the client added (or was adding): deleted when still there.
  std::vector<IpForwardRow> addedRoutes;
  // Default routes the client deleted (or was deleting): re-created when missing.
  std::vector<IpForwardRow> deletedDefaultRoutes;
  // "NameServer" values to write back while they still hold the client's text.
  std::vector<NameServerChange> nameServers;
  // Kept by a clean exit that could not undo these (not by a killed run).
  bool leftByExit = false;
  // The entry names of the client's dial-up connections that may be up: each
  // recorded before its dial starts and forgotten once it is hung up. The
  // connection outlives a killed client, and keeps its name after the dial
  // deletes the phonebook entry.
  std::vector<std::string> dialUps;

  bool empty() const {
    return addedRoutes.empty() && deletedDefaultRoutes.empty() && nameServers.empty() && dialUps.empty();
  }
  bool operator==(const NetworkJournal&) const = default;

  // The record after one more change.
  void routeAdded(const IpForwardRow& row);
  void routeDeleted(const IpForwardRow& row);
  void nameServerWritten(const std::string& adapter, std::optional<std::string> before, const std::string& value,
                         bool ipv6 = false);

  // What undoes the changes of both records: written before a change whose
  // outcome is not known yet.
  static NetworkJournal either(const NetworkJournal& a, const NetworkJournal& b);

  // The record's text, its IPv6 entries left out; those are in serializeIpv6().
  std::string serialize() const;
  // The IPv6 entries alone, in the same line form ("" when none).
  std::string serializeIpv6() const;
  // Reads the row-per-line form of earlier versions too. A line it does not
  // understand (a later version's, or damaged) is skipped and named in
  // `skipped`; the rest is kept. nullopt for text with no readable entry and
  // something skipped: no record (it is then dropped, and logged).
  static std::optional<NetworkJournal> parse(const std::string& text);
  static std::optional<NetworkJournal> parse(const std::string& text, std::vector<std::string>& skipped);
  // Adds the IPv6 entries of serializeIpv6()'s text; what it does not
  // understand is skipped and named in `skipped`.
  void addIpv6Part(const std::string& text, std::vector<std::string>& skipped);
};

// A route is the same route when destination, mask, next hop and interface agree.
bool sameRoute(const IpForwardRow& a, const IpForwardRow& b);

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

// The one way the network code changes the system.
class NetworkChanges {
 public:
  // Off: the changes are made without any record (a baseline for measuring the record).
  enum class Recording { On, Off };
  // `undoOwed` hears when the record starts to hold something to undo (true)
  // and when it is empty again (false): the window holds the end of the
  // user's session up meanwhile.
  NetworkChanges(IpHelper& ipHelper, Registry& registry, Recording recording = Recording::On,
                 std::function<void(bool owed)> undoOwed = {})
      : ipHelper_(ipHelper), registry_(registry), recording_(recording == Recording::On),
        undoOwed_(std::move(undoOwed)) {}

  // Carries what an earlier run could not undo, so that this run's record keeps it.
  void adopt(const NetworkJournal& outstanding);

  // One route list operation. `table` is the forward table read just before:
  // a route already in it is the system's and is never recorded as the
  // client's. Returns each row's result (0 = done).
  // `givingBack`: the default routes among the rows are the network's, given
  // back by the lock (through the gateway of the network the computer is on
  // then): recorded as owed to the user, never as the client's.
  std::vector<int> createRoutes(const std::vector<IpForwardRow>& rows, const std::vector<IpForwardRow>& table,
                                bool givingBack = false);
  std::vector<int> deleteRoutes(const std::vector<IpForwardRow>& rows);
  // One route (reads the table itself).
  int createRoute(const IpForwardRow& row);
  int deleteRoute(const IpForwardRow& row);
  // Writes the adapter's "NameServer" (creating its key), its IPv6 one when
  // `ipv6`; false when refused.
  bool writeNameServer(const std::string& adapter, const std::string& value, bool ipv6 = false);
  // The adapter's IPv6 "NameServer" now; nullopt when it has none or it cannot be read.
  std::optional<std::string> ipv6NameServer(const std::string& adapter);
  // Puts back the "NameServer" of every adapter but `except` whose value is
  // still what the client wrote, and forgets them; a refused write stays
  // recorded. `except`'s IPv6 value is put back too. Returns the number of
  // refused write-backs.
  int restoreNameServersExcept(const std::string& except);
  // A dial-up connection under `entryName`: recorded before its dial starts
  // (false when the record cannot be stored), forgotten once it is hung up.
  bool dialUpStarting(const std::string& entryName);
  void dialUpHungUp(const std::string& entryName);
  // A clean exit, after its own undo steps: the record keeps only what is
  // still to undo (a route still there, a default route still missing, a
  // "NameServer" still holding the client's list), marked as left by the exit.
  // The dial-up connections stay recorded too, until their hang-up (the
  // exit's next step); the returned record leaves them out.
  NetworkJournal closeAtExit();

  const NetworkJournal& journal() const { return journal_; }

 private:
  // Makes `next` the record and stores it; false when it cannot be stored.
  bool record(const NetworkJournal& next);
  // Stores the record as it is.
  bool store();
  // Tells `undoOwed_` when the record went from empty to not, or back.
  void tellWhetherUndoOwed();
  // Runs a change: before it, the record covers both outcomes; after it, the
  // record of the outcome.
  template <typename Apply>
  bool change(const NetworkJournal& next, Apply apply);

  IpHelper& ipHelper_;
  Registry& registry_;
  bool recording_;
  bool keyClosed_ = false;  // the record's key has its administrators-only list
  std::string storedIpv6_;  // the IPv6 value as last stored ("": none)
  NetworkJournal journal_;
  std::function<void(bool owed)> undoOwed_;
  bool owedTold_ = false;
};

// At start, before anything else touches the network: undoes an outstanding
// record of an earlier run. First the dial-up connections it left up are hung
// up, then the routes and "NameServer" values are put back. Each undo only
// when the system still holds what the client set; an undo that fails stays in
// the record for the next start. Then a record an earlier version left in the
// user's settings key is undone as far as old_record_trust.h allows, and removed.
UndoReport restoreAfterUncleanExit(IpHelper& ipHelper, Registry& registry, RasApi& ras);

// The dotted texts of a route, for the log and the notices.
std::string describeRoute(const IpForwardRow& row);

}  // namespace zq
