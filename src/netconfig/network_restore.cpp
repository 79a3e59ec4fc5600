#include "netconfig/network_restore.h"

#include <algorithm>

#include "core/dns_presets.h"
#include "core/settings_store.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/left_dial_ups.h"
#include "netconfig/name_server_values.h"
#include "netconfig/old_record_trust.h"
#include "netconfig/route_identity.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

// The record an earlier run left, when there is one to undo; an unreadable or
// empty one is removed.
std::optional<NetworkJournal> recordToUndo(Registry& registry, Hive hive, const char* key, bool withIpv6Part) {
  RegValue stored, storedIpv6;
  const bool hasMain = registry.readValue(hive, key, kNetworkJournalValue, stored) == RegResult::Ok;
  const bool hasIpv6 =
      withIpv6Part && registry.readValue(hive, key, kNetworkJournalIpv6Value, storedIpv6) == RegResult::Ok;
  if (!hasMain && !hasIpv6) return std::nullopt;
  std::vector<std::string> skipped;
  auto journal = !hasMain                       ? std::optional<NetworkJournal>(NetworkJournal{})
                 : stored.type == RegType::String ? NetworkJournal::parse(stored.str, skipped)
                                                  : std::nullopt;
  if (journal && hasIpv6) {
    if (storedIpv6.type == RegType::String)
      journal->addIpv6Part(storedIpv6.str, skipped);
    else
      skipped.push_back("IPv6 part (not text)");
  }
  if (!journal) {
    logWarn("network restore: the record of the last run is unreadable and is dropped");
  } else {
    for (const auto& line : skipped)
      logWarn("network restore: the record's " + line + " is not understood; skipped, the rest is undone");
  }
  if (!journal || journal->empty()) {
    if (hasMain && registry.deleteValue(hive, key, kNetworkJournalValue) != RegResult::Ok)
      logWarn("network restore: the unreadable or empty record could not be removed");
    if (hasIpv6 && registry.deleteValue(hive, key, kNetworkJournalIpv6Value) != RegResult::Ok)
      logWarn("network restore: the unreadable or empty IPv6 part of the record could not be removed");
    return std::nullopt;
  }
  return journal;
}

// The recorded default routes were of networks the computer has left: when it
// has no default route now, the one of the network it is on (its adapters'
// gateway) is made, on the model of a recorded one.
void giveBackCurrentNetwork(IpHelper& ipHelper, const IpForwardRow& model, const std::vector<IpAddrRow>& addresses,
                            UndoReport& report) {
  std::vector<IpForwardRow> table;
  std::vector<AdapterInfo> adapters;
  if (ipHelper.forwardTable(table, false) != 0 || ipHelper.adapters(adapters) != 0) {
    logWarn("network restore: the routing table or the adapters cannot be read; no default route of the current network");
    return;
  }
  if (std::any_of(table.begin(), table.end(), isDefaultRoute)) return;
  const auto now = configuredGateway(adapters, addresses);
  if (!now) {
    logInfo("network restore: the computer is on no network with a gateway; no default route made");
    return;
  }
  IpForwardRow row = model;
  row.nextHop = *dottedToNetwork(now->address);
  row.ifIndex = now->ifIndex;
  row.proto = kRouteProtoNetMgmt;
  std::uint32_t metric = 0;
  if (ipHelper.interfaceMetric(row.ifIndex, metric) == 0) row.metric1 = std::max(row.metric1, metric);
  const int rc = ipHelper.createForwardEntry(row);
  logInfo("network restore: default route of the current network " + describeRoute(row) +
          (rc ? " refused (" + std::to_string(rc) + ")" : " made"));
  if (rc) {
    // Kept for the next start, which tries it again while it is reachable.
    report.defaultRoutesNotBack.push_back(now->address);
    report.outstanding.deletedDefaultRoutes.push_back(row);
  } else {
    report.defaultRouteInstead = now->address;
  }
}

// Deletes the recorded added routes the table still holds and re-creates the
// recorded deleted default routes it lacks; what the system refuses stays in
// `report.outstanding`.
void undoRouteChanges(IpHelper& ipHelper, const NetworkJournal& journal, UndoReport& report) {
  NetworkJournal& left = report.outstanding;
  std::vector<IpForwardRow> table;
  if (ipHelper.forwardTable(table, false) != 0) {
    logWarn("network restore: the routing table cannot be read; the route changes stay recorded");
    report.tableUnreadable = true;
    left.addedRoutes = journal.addedRoutes;
    left.deletedDefaultRoutes = journal.deletedDefaultRoutes;
    return;
  }
  RouteIdentityIndex current(table);
  RouteIdentitySet seen;
  for (const auto& row : journal.addedRoutes) {
    if (!seen.insert(row)) continue;  // named twice by a list operation cut short
    const IpForwardRow* now = current.find(row);
    if (!now) continue;  // gone already
    const int rc = ipHelper.deleteForwardEntry(*now);
    logInfo("network restore: delete route " + describeRoute(row) + (rc ? " refused (" + std::to_string(rc) + ")" : ""));
    if (rc) {
      ++report.routesNotRemoved;
      left.addedRoutes.push_back(row);
    } else {
      ++report.routesRemoved;
    }
  }
  if (journal.deletedDefaultRoutes.empty()) return;
  const auto live = liveAddresses(ipHelper);
  const auto dialUp = connectionOnlyInterfaces(getDialUpInterfaces(ipHelper), journal.deletedDefaultRoutes);
  const IpForwardRow* stale = nullptr;  // the first, a model for the current network's
  for (const auto& row : journal.deletedDefaultRoutes) {
    if (current.find(row)) continue;  // back already
    if (gatewayGone(live, row)) {
      logInfo("network restore: default route " + describeRoute(row) +
              " not re-created: its gateway is no longer reachable");
      const std::string gateway = networkToDotted(row.nextHop);
      auto& list = report.defaultRoutesStale;
      if (std::find(list.begin(), list.end(), gateway) == list.end()) list.push_back(gateway);
      if (!stale) stale = &row;
      continue;
    }
    // Recorded by an earlier version: it belongs to its connection.
    if (throughDialUp(dialUp, row)) {
      logInfo("network restore: default route " + describeRoute(row) +
              " goes through a dial-up connection; dropped, not re-created");
      continue;
    }
    IpForwardRow again = row;
    again.proto = kRouteProtoNetMgmt;  // the only protocol the system takes
    const int rc = ipHelper.createForwardEntry(again);
    logInfo("network restore: re-create default route " + describeRoute(row) +
            (rc ? " refused (" + std::to_string(rc) + ")" : ""));
    (rc ? report.defaultRoutesNotBack : report.defaultRoutesBack).push_back(networkToDotted(row.nextHop));
    if (rc) left.deletedDefaultRoutes.push_back(row);
  }
  if (stale) giveBackCurrentNetwork(ipHelper, *stale, *live, report);
}

// Writes back each adapter's recorded "NameServer" that still holds what the
// run wrote; one changed since is left alone.
void putBackNameServers(Registry& registry, const NetworkJournal& journal, UndoReport& report) {
  for (const auto& change : journal.nameServers) {
    const std::string name = nameServerLogName(change.ipv6);
    if (!stillWritten(registry, change)) {
      logInfo("network restore: " + name + " of adapter " + change.adapter + " was changed since; left alone");
      continue;
    }
    const RegResult rc = putBackNameServer(registry, change);
    logInfo("network restore: " + name + " of adapter " + change.adapter + " put back to \"" + change.original + "\"" +
            (rc != RegResult::Ok ? " refused" : ""));
    if (rc != RegResult::Ok) {
      ++report.nameServersNotBack;
      report.outstanding.nameServers.push_back(change);
    } else {
      ++report.nameServersBack;
    }
  }
}

// The record keeps only what could not be undone, for the next start.
void keepOutstanding(Registry& registry, NetworkJournal& left, bool leftByExit) {
  if (!left.empty()) left.leftByExit = leftByExit;
  RegResult rc = storeRecordValue(registry, kNetworkJournalIpv6Value, left.serializeIpv6());
  if (rc == RegResult::Ok) rc = storeRecordValue(registry, kNetworkJournalValue, left.empty() ? "" : left.serialize());
  if (rc != RegResult::Ok) logWarn("network restore: the record could not be updated");
}

// The computer now, for judging an earlier version's record; what cannot be
// read stays empty, and what needs it is then refused.
OldRecordContext currentComputer(IpHelper& ipHelper, Registry& registry, const NetworkJournal& old) {
  OldRecordContext now;
  if (ipHelper.adapters(now.adapters) != 0 || ipHelper.addressTable(now.addresses, false) != 0) {
    logWarn("network restore: the adapters or their addresses cannot be read; the earlier version's default "
            "routes and DNS changes are not undone");
    now.adapters.clear();
    now.addresses.clear();
  }
  for (const auto& change : old.nameServers)
    if (auto value = readNameServer(registry, change.adapter)) now.nameServers[change.adapter] = *value;
  for (const DnsPreset& preset : kDnsPresets)
    if (preset.kind == DnsPresetKind::Fixed) now.clientDnsLists.emplace_back(preset.servers);
  RegValue chosen;
  if (registry.readValue(Hive::CurrentUser, SettingsKey::kPath, SettingName("selectdnsvalue").text(), chosen) ==
          RegResult::Ok &&
      chosen.type == RegType::String && !chosen.str.empty())
    now.clientDnsLists.push_back(chosen.str);
  return now;
}

// Adds one undo pass's outcome to the start's report.
void addTo(UndoReport& report, const UndoReport& part) {
  auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  report.tableUnreadable = report.tableUnreadable || part.tableUnreadable;
  report.routesRemoved += part.routesRemoved;
  report.routesNotRemoved += part.routesNotRemoved;
  append(report.defaultRoutesBack, part.defaultRoutesBack);
  append(report.defaultRoutesNotBack, part.defaultRoutesNotBack);
  append(report.defaultRoutesStale, part.defaultRoutesStale);
  if (report.defaultRouteInstead.empty()) report.defaultRouteInstead = part.defaultRouteInstead;
  report.nameServersBack += part.nameServersBack;
  report.nameServersNotBack += part.nameServersNotBack;
  append(report.dialUpsEnded, part.dialUpsEnded);
  append(report.dialUpsNotEnded, part.dialUpsNotEnded);
}

// The record an earlier version left in the user's settings key: undone once,
// as far as old_record_trust.h allows, then removed. What fails is not carried
// into the machine's record: only this client's own writes are trusted there.
void undoOldUserRecord(IpHelper& ipHelper, Registry& registry, RasApi& ras, UndoReport& report) {
  const std::optional<NetworkJournal> old = recordToUndo(registry, kOldNetworkRecordHive, SettingsKey::kPath, false);
  if (!old) return;
  logInfo("network restore: an earlier version left a record of network changes in the user's settings; "
          "undoing what it may");
  const NetworkJournal trusted = trustedPartOfOldRecord(*old, currentComputer(ipHelper, registry, *old));
  UndoReport part;
  endLeftDialUps(ras, trusted.dialUps, part);
  undoRouteChanges(ipHelper, trusted, part);
  putBackNameServers(registry, trusted, part);
  if (!part.outstanding.empty())
    logWarn("network restore: what the earlier version's record still names is not kept; undo it by hand");
  if (!report.hadRecord) report.leftByExit = old->leftByExit;
  report.hadRecord = true;
  addTo(report, part);
  if (registry.deleteValue(kOldNetworkRecordHive, SettingsKey::kPath, kNetworkJournalValue) != RegResult::Ok)
    logWarn("network restore: the earlier version's record could not be removed from the user's settings");
}

}  // namespace

UndoReport restoreAfterUncleanExit(IpHelper& ipHelper, Registry& registry, RasApi& ras) {
  UndoReport report;
  if (const std::optional<NetworkJournal> journal = recordToUndo(registry, kNetworkRecordHive, kNetworkRecordKey, true)) {
    report.hadRecord = true;
    report.leftByExit = journal->leftByExit;
    logInfo(journal->leftByExit ? "network restore: the last exit left network changes to undo; undoing them"
                                : "network restore: the last run did not exit cleanly; undoing its network changes");
    endLeftDialUps(ras, journal->dialUps, report);
    undoRouteChanges(ipHelper, *journal, report);
    putBackNameServers(registry, *journal, report);
    keepOutstanding(registry, report.outstanding, journal->leftByExit);
  }
  undoOldUserRecord(ipHelper, registry, ras, report);
  return report;
}

}  // namespace zq
