#include "netconfig/network_changes.h"

#include <algorithm>

#include "netconfig/adapter_queries.h"
#include "netconfig/erase_first.h"
#include "netconfig/name_server_values.h"
#include "netconfig/route_identity.h"
#include "platform/diag_log.h"

namespace zq {

bool NetworkChanges::record(const NetworkJournal& next) {
  if (!recording_) return true;
  if (next == journal_) return true;
  journal_ = next;
  return store();
}

bool NetworkChanges::store() {
  if (!recording_) return true;
  RegResult rc = RegResult::Ok;
  if (!journal_.empty() && !keyClosed_) {
    // Once a run: the key is made (or closed) before the first record lands in it.
    rc = registry_.createAdminOnlyKey(kNetworkRecordHive, kNetworkRecordKey);
    if (rc != RegResult::Ok) logWarn("network journal: the record's key could not be given its access list");
    keyClosed_ = rc == RegResult::Ok;
  }
  if (rc == RegResult::Ok) {
    // The IPv6 value first: it changes rarely, and is written only when it does.
    const std::string ipv6 = journal_.serializeIpv6();
    if (ipv6 != storedIpv6_) {
      rc = storeRecordValue(registry_, kNetworkJournalIpv6Value, ipv6);
      if (rc == RegResult::Ok) storedIpv6_ = ipv6;
    }
    if (rc == RegResult::Ok) rc = storeRecordValue(registry_, kNetworkJournalValue, journal_.empty() ? "" : journal_.serialize());
  }
  if (rc != RegResult::Ok) logWarn("network journal: the record could not be stored");
  // Told whether stored or not: the change is made either way.
  tellWhetherUndoOwed();
  return rc == RegResult::Ok;
}

void NetworkChanges::tellWhetherUndoOwed() {
  const bool owed = !journal_.empty();
  if (owed == owedTold_) return;
  owedTold_ = owed;
  if (!undoOwed_) return;
  guardStep(owed ? "network journal: telling that an undo is owed"
                 : "network journal: telling that nothing is left to undo",
            [&] { undoOwed_(owed); });
}

template <typename Apply>
bool NetworkChanges::change(const NetworkJournal& next, Apply apply) {
  const NetworkJournal before = journal_;
  record(NetworkJournal::either(before, next));
  const bool done = apply();
  record(done ? next : before);
  return done;
}

void NetworkChanges::adopt(const NetworkJournal& outstanding) {
  NetworkJournal next = NetworkJournal::either(journal_, outstanding);
  next.leftByExit = false;
  // Already stored as it is: only remembered.
  journal_ = next;
  tellWhetherUndoOwed();
}

// The list operations change the record in place: a list of 20,000 routes is
// neither copied nor looked up more than once per route.
std::vector<int> NetworkChanges::createRoutes(const std::vector<IpForwardRow>& rows,
                                              const std::vector<IpForwardRow>& table, bool givingBack) {
  std::vector<int> results(rows.size(), 0);
  if (!recording_) {
    for (std::size_t i = 0; i < rows.size(); ++i) results[i] = ipHelper_.createForwardEntry(rows[i]);
    return results;
  }
  // A default route given back through another gateway than the one deleted
  // (the computer moved): until it is made, a start after a kill makes it.
  bool owed = false;
  if (givingBack) {
    const RouteIdentitySet present(table);
    RouteIdentitySet recordedDefaults(journal_.deletedDefaultRoutes);
    for (const auto& row : rows) {
      if (isDefaultRoute(row) && !present.contains(row) && recordedDefaults.insert(row)) {
        journal_.deletedDefaultRoutes.push_back(row);
        owed = true;
      }
    }
  }
  // Before the first change: every route of the list that is neither the
  // system's already, nor the client's already, nor a default route the
  // client is putting back.
  // (A route twice in the list is recorded twice; the system refuses the
  // second, which leaves the record again after the operation.)
  const RouteIdentitySet present(table), puttingBack(journal_.deletedDefaultRoutes), recorded(journal_.addedRoutes);
  const std::size_t firstAdded = journal_.addedRoutes.size();
  std::vector<std::size_t> addedFrom;  // the row each newly recorded route comes from
  addedFrom.reserve(rows.size());
  journal_.addedRoutes.reserve(firstAdded + rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const IpForwardRow& row = rows[i];
    if (present.contains(row) || (!puttingBack.empty() && puttingBack.contains(row)) ||
        (!recorded.empty() && recorded.contains(row)))
      continue;
    journal_.addedRoutes.push_back(row);
    addedFrom.push_back(i);
  }
  if (owed || !addedFrom.empty()) store();

  for (std::size_t i = 0; i < rows.size(); ++i) results[i] = ipHelper_.createForwardEntry(rows[i]);

  // After the last: what was done. Refused routes come out again; default
  // routes put back as they were leave the record.
  bool narrowed = false;
  std::size_t kept = firstAdded;
  for (std::size_t k = 0; k < addedFrom.size(); ++k) {
    if (results[addedFrom[k]] != 0) {
      narrowed = true;
      continue;
    }
    journal_.addedRoutes[kept++] = journal_.addedRoutes[firstAdded + k];
  }
  journal_.addedRoutes.resize(kept);
  if (!journal_.deletedDefaultRoutes.empty()) {
    RouteIdentitySet back;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (results[i] == 0 && puttingBack.contains(rows[i])) back.insert(rows[i]);
    }
    const auto gone = std::remove_if(journal_.deletedDefaultRoutes.begin(), journal_.deletedDefaultRoutes.end(),
                                     [&](const IpForwardRow& r) { return back.contains(r); });
    narrowed = narrowed || gone != journal_.deletedDefaultRoutes.end();
    journal_.deletedDefaultRoutes.erase(gone, journal_.deletedDefaultRoutes.end());
  }
  if (narrowed) store();
  return results;
}

std::vector<int> NetworkChanges::deleteRoutes(const std::vector<IpForwardRow>& rows) {
  std::vector<int> results(rows.size(), 0);
  if (!recording_) {
    for (std::size_t i = 0; i < rows.size(); ++i) results[i] = ipHelper_.deleteForwardEntry(rows[i]);
    return results;
  }
  // Before the first change: the default routes of others it may delete. The
  // client's own routes need nothing: the record names them already. A
  // dial-up connection's default route is not recorded: it ends with its
  // connection and is never made again; unless the computer has no other
  // default route, deleted now or owed to it by an earlier delete.
  const RouteIdentityIndex own(journal_.addedRoutes);
  RouteIdentitySet recordedDefaults(journal_.deletedDefaultRoutes);
  const std::size_t firstDeleting = journal_.deletedDefaultRoutes.size();
  bool askedDialUp = false;  // asked once, when a default route of others is among the rows
  std::optional<std::vector<std::uint32_t>> dialUp;
  for (const auto& row : rows) {
    if (!isDefaultRoute(row) || own.find(row)) continue;
    if (!askedDialUp) {
      askedDialUp = true;
      std::vector<IpForwardRow> defaults = journal_.deletedDefaultRoutes;
      for (const auto& r : rows)
        if (isDefaultRoute(r)) defaults.push_back(r);
      dialUp = connectionOnlyInterfaces(getDialUpInterfaces(ipHelper_), defaults);
      if (!dialUp) logWarn("network journal: the adapters cannot be read; every default route deleted is recorded");
    }
    if (throughDialUp(dialUp, row)) {
      logInfo("network journal: default route " + describeRoute(row) +
              " goes through a dial-up connection; deleted, not recorded for making again");
      continue;
    }
    if (recordedDefaults.insert(row)) journal_.deletedDefaultRoutes.push_back(row);
  }
  if (journal_.deletedDefaultRoutes.size() != firstDeleting) store();

  for (std::size_t i = 0; i < rows.size(); ++i) results[i] = ipHelper_.deleteForwardEntry(rows[i]);

  // The client's own routes that are gone leave the record; a default route
  // that was not deleted needs no re-creating.
  std::vector<bool> gone(journal_.addedRoutes.size(), false);
  RouteIdentitySet deletedDefaults;
  bool narrowed = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (results[i] != 0) continue;
    if (const IpForwardRow* mine = own.find(rows[i])) {
      gone[static_cast<std::size_t>(mine - journal_.addedRoutes.data())] = true;
      narrowed = true;
    } else if (isDefaultRoute(rows[i])) {
      deletedDefaults.insert(rows[i]);
    }
  }
  std::size_t kept = 0;
  for (std::size_t k = 0; k < journal_.addedRoutes.size(); ++k) {
    if (!gone[k]) journal_.addedRoutes[kept++] = journal_.addedRoutes[k];
  }
  journal_.addedRoutes.resize(kept);
  std::size_t keptDefaults = firstDeleting;
  for (std::size_t k = firstDeleting; k < journal_.deletedDefaultRoutes.size(); ++k) {
    if (deletedDefaults.contains(journal_.deletedDefaultRoutes[k]))
      journal_.deletedDefaultRoutes[keptDefaults++] = journal_.deletedDefaultRoutes[k];
    else
      narrowed = true;
  }
  journal_.deletedDefaultRoutes.resize(keptDefaults);
  if (narrowed) store();
  return results;
}

int NetworkChanges::createRoute(const IpForwardRow& row) {
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, false) != 0) table.clear();
  return createRoutes({row}, table).front();
}

int NetworkChanges::deleteRoute(const IpForwardRow& row) { return deleteRoutes({row}).front(); }

bool NetworkChanges::writeNameServer(const std::string& adapter, const std::string& value, bool ipv6) {
  NetworkJournal next = journal_;
  next.nameServerWritten(adapter, readNameServer(registry_, adapter, ipv6), value, ipv6);
  const std::string path = nameServerKeyPath(adapter, ipv6);
  const bool done = change(next, [&] {
    RegResult rc = registry_.createKey(Hive::LocalMachine, path);
    if (rc == RegResult::Ok) rc = registry_.writeValue(Hive::LocalMachine, path, kNameServerValue, RegValue::string(value));
    return rc == RegResult::Ok;
  });
  if (done)
    logInfo("DNS: " + nameServerLogName(ipv6) + " of adapter " + adapter + " set to \"" + value + "\"");
  else
    logWarn("DNS: " + nameServerLogName(ipv6) + " of adapter " + adapter + " could not be written");
  return done;
}

std::optional<std::string> NetworkChanges::ipv6NameServer(const std::string& adapter) {
  return readNameServer(registry_, adapter, true);
}

int NetworkChanges::restoreNameServersExcept(const std::string& except) {
  NetworkJournal next = journal_;
  int refused = 0;
  for (const auto& change : journal_.nameServers) {
    if (change.adapter == except && !change.ipv6) continue;
    const std::string name = nameServerLogName(change.ipv6);
    if (stillWritten(registry_, change)) {
      if (putBackNameServer(registry_, change) != RegResult::Ok) {
        logWarn("DNS: " + name + " of adapter " + change.adapter + " could not be put back");
        ++refused;
        continue;  // stays recorded
      }
      logInfo("DNS: " + name + " of adapter " + change.adapter + " put back");
    }
    eraseFirst(next.nameServers,
               [&](const NameServerChange& c) { return c.adapter == change.adapter && c.ipv6 == change.ipv6; });
  }
  record(next);
  return refused;
}

bool NetworkChanges::dialUpStarting(const std::string& entryName) {
  if (!recording_ || entryName.empty()) return true;
  if (std::find(journal_.dialUps.begin(), journal_.dialUps.end(), entryName) != journal_.dialUps.end()) return true;
  journal_.dialUps.push_back(entryName);
  return store();
}

void NetworkChanges::dialUpHungUp(const std::string& entryName) {
  if (!recording_) return;
  NetworkJournal next = journal_;
  if (eraseFirst(next.dialUps, [&](const std::string& name) { return name == entryName; })) record(next);
}

NetworkJournal NetworkChanges::closeAtExit() {
  NetworkJournal left;
  std::vector<IpForwardRow> table;
  if (ipHelper_.forwardTable(table, false) != 0) {
    logWarn("exit: the routing table cannot be read; the record of route changes is kept");
    left.addedRoutes = journal_.addedRoutes;
    left.deletedDefaultRoutes = journal_.deletedDefaultRoutes;
  } else {
    const RouteIdentitySet present(table);
    RouteIdentitySet seen;
    for (const auto& r : journal_.addedRoutes) {
      if (present.contains(r) && seen.insert(r)) left.addedRoutes.push_back(r);
    }
    const auto live = liveAddresses(ipHelper_);
    for (const auto& r : journal_.deletedDefaultRoutes) {
      if (present.contains(r)) continue;
      if (gatewayGone(live, r)) {
        logInfo("exit: default route " + describeRoute(r) + " not kept: its gateway is no longer reachable");
        continue;
      }
      left.deletedDefaultRoutes.push_back(r);
    }
  }
  for (const auto& n : journal_.nameServers) {
    if (stillWritten(registry_, n)) left.nameServers.push_back(n);
  }
  left.leftByExit = !left.empty();
  for (const auto& r : left.addedRoutes) logWarn("exit: route " + describeRoute(r) + " is still there; kept for the next start");
  for (const auto& r : left.deletedDefaultRoutes)
    logWarn("exit: default route " + describeRoute(r) + " is still missing; kept for the next start");
  for (const auto& n : left.nameServers)
    logWarn("exit: " + nameServerLogName(n.ipv6) + " of adapter " + n.adapter +
            " still holds the client's list; kept for the next start");
  // Until their hang-up the dial-up connections stay recorded.
  NetworkJournal kept = left;
  kept.dialUps = journal_.dialUps;
  record(kept);
  return left;
}

}  // namespace zq
