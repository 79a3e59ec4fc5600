#pragma once
// The record of what undoes the client's changes to the routing table and to
// the adapters' "NameServer" values, its text form, and where it is kept: in
// the registry, so that a client that was killed can give the network back at
// its next start, whoever starts it. network_changes.h writes it, before each
// change; network_restore.h undoes what it names at the next start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/iphelper.h"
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

// One value of the record in its place: written, or deleted when `text` is empty.
RegResult storeRecordValue(Registry& registry, const char* name, const std::string& text);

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

// The dotted texts of a route, for the log and the notices.
std::string describeRoute(const IpForwardRow& row);

}  // namespace zq
