#pragma once
// What undoes the client's changes to the routing table and to the adapters'
// "NameServer" values, kept in the settings store so that a client that was
// killed can give the user the network back at its next start. Every change
// goes through NetworkChanges, which records the undo before applying it; a
// clean exit clears the record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/iphelper.h"
#include "platform/registry.h"

namespace zq {

// The settings value that holds the record.
constexpr const char* kNetworkJournalValue = "networkjournal";
// The key of an adapter's TCP/IP settings (HKEY_LOCAL_MACHINE).
std::string interfaceKeyPath(const std::string& adapterName);

struct NameServerChange {
  std::string adapter;
  bool hadValue = false;    // "NameServer" existed before the first write
  std::string original;     // its text then
  // What the client wrote: the last value, and while a write is under way the
  // value before it too (the write may not have happened).
  std::vector<std::string> written;
  bool operator==(const NameServerChange&) const = default;
};

struct NetworkJournal {
  std::vector<IpForwardRow> addedRoutes;           // to delete
  std::vector<IpForwardRow> deletedDefaultRoutes;  // to re-create
  std::vector<NameServerChange> nameServers;       // to write back

  bool empty() const { return addedRoutes.empty() && deletedDefaultRoutes.empty() && nameServers.empty(); }
  bool operator==(const NetworkJournal&) const = default;

  // The record after one more change.
  void routeAdded(const IpForwardRow& row);
  void routeDeleted(const IpForwardRow& row);
  void nameServerWritten(const std::string& adapter, std::optional<std::string> before, const std::string& value);

  // What undoes the changes of both records: written before a change whose
  // outcome is not known yet.
  static NetworkJournal either(const NetworkJournal& a, const NetworkJournal& b);

  std::string serialize() const;
  // nullopt for text that is not a record (it is then dropped, and logged).
  static std::optional<NetworkJournal> parse(const std::string& text);
};

// A route is the same route when destination, mask, next hop and interface agree.
bool sameRoute(const IpForwardRow& a, const IpForwardRow& b);

// The one way the network code changes the system.
class NetworkChanges {
 public:
  NetworkChanges(IpHelper& ipHelper, Registry& registry) : ipHelper_(ipHelper), registry_(registry) {}

  int createRoute(const IpForwardRow& row);
  int deleteRoute(const IpForwardRow& row);
  // Writes the adapter's "NameServer" (creating its key); false when refused.
  bool writeNameServer(const std::string& adapter, const std::string& value);
  // Puts back the "NameServer" of every adapter but `except` whose value is
  // still what the client wrote, and forgets them.
  void restoreNameServersExcept(const std::string& except);
  // A clean exit: nothing is left to undo.
  void clear();

  const NetworkJournal& journal() const { return journal_; }

 private:
  // Stores the record; false when it cannot be stored.
  bool record(const NetworkJournal& next);
  // Runs a change: before it, the record covers both outcomes; after it, the
  // record of the outcome.
  template <typename Apply>
  bool change(const NetworkJournal& next, Apply apply);

  IpHelper& ipHelper_;
  Registry& registry_;
  NetworkJournal journal_;
};

// At start, before anything else touches the network: undoes an outstanding
// record of a run that did not exit cleanly and clears it. Each undo only when
// the system still holds what the client set. True when there was a record.
bool restoreAfterUncleanExit(IpHelper& ipHelper, Registry& registry);

}  // namespace zq
