/*
 * Filters a network record left by an earlier version down to the part the current network still
 * justifies undoing. `trustedPartOfOldRecord` copies the exit flag and the added routes as they
 * are. It passes the deleted default routes, the dial-up names and the "NameServer" changes each
 * through checks against `now`, which holds the adapters, the addresses, the current values and
 * the client's DNS lists. Each item dropped is logged with `kPrefix`, and the result is a new
 * journal.
 */
#include "netconfig/old_record_trust.h"

#include <algorithm>

#include "netconfig/adapter_queries.h"
#include "platform/ascii_case.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

constexpr const char* kPrefix = "network restore (record of an earlier version): ";

const AdapterInfo* adapterOn(const std::vector<AdapterInfo>& adapters, std::uint32_t ifIndex) {
  auto it = std::find_if(adapters.begin(), adapters.end(), [&](const AdapterInfo& a) { return a.ifIndex == ifIndex; });
  return it == adapters.end() ? nullptr : &*it;
}

bool adapterNamed(const std::vector<AdapterInfo>& adapters, const std::string& name) {
  return std::any_of(adapters.begin(), adapters.end(), [&](const AdapterInfo& a) { return equalIgnoringAsciiCase(a.name, name); });
}

// Checks run in order, and only the first one that fails is logged: the route is a default route,
// an adapter has its `ifIndex`, and its gateway is reachable on that interface.
void keepDefaultRoutes(const NetworkJournal& old, const OldRecordContext& now, NetworkJournal& out) {
  for (const auto& row : old.deletedDefaultRoutes) {
    const std::string route = describeRoute(row);
    if (!isDefaultRoute(row)) {
      logWarn(std::string(kPrefix) + "route " + route + " is not a default route; not made");
    } else if (!adapterOn(now.adapters, row.ifIndex)) {
      logWarn(std::string(kPrefix) + "default route " + route + " is on no adapter present; not made");
    } else if (!gatewayReachable(now.addresses, row.ifIndex, row.nextHop)) {
      logWarn(std::string(kPrefix) + "default route " + route + ": its gateway is no neighbour on that adapter; not made");
    } else {
      out.deletedDefaultRoutes.push_back(row);
    }
  }
}

// Names that fail `isClientEntryName` are dropped, so their connections are not hung up.
void keepDialUps(const NetworkJournal& old, NetworkJournal& out) {
  for (const auto& name : old.dialUps) {
    if (isClientEntryName(name)) {
      out.dialUps.push_back(name);
    } else {
      logWarn(std::string(kPrefix) + "the connection \"" + name + "\" is not under one of the client's entry names; "
              "not hung up");
    }
  }
}

void keepNameServers(const NetworkJournal& old, const OldRecordContext& now, NetworkJournal& out) {
  for (const auto& change : old.nameServers) {
    const std::string adapter = "NameServer of adapter " + change.adapter;
    if (!adapterNamed(now.adapters, change.adapter)) {
      logWarn(std::string(kPrefix) + adapter + ": no such adapter; left alone");
      continue;
    }
    // Kept only when the current value is non-empty, is one the record wrote, and is one of the
    // client's lists; for example, with written ["a,b"], current "a,b" and "a,b" among the client
    // lists, the change is kept.
    auto current = now.nameServers.find(change.adapter);
    const bool recorded = current != now.nameServers.end() && !current->second.empty() &&
                          std::find(change.written.begin(), change.written.end(), current->second) != change.written.end();
    const bool clients = recorded && std::find(now.clientDnsLists.begin(), now.clientDnsLists.end(), current->second) !=
                                         now.clientDnsLists.end();
    if (!clients) {
      logWarn(std::string(kPrefix) + adapter + " holds no list this client writes; left alone");
      continue;
    }
    // The recorded original is not carried over, so an adapter that had servers before ends with
    // an empty value instead.
    if (change.hadValue && !change.original.empty())
      logWarn(std::string(kPrefix) + adapter + ": the servers the record names are not written; it is emptied, "
              "and the adapter takes its DNS servers from DHCP");
    NameServerChange back;
    back.adapter = change.adapter;
    back.hadValue = change.hadValue;  // emptied, or removed as it was before
    // Only the current value is recorded as written, so the later undo matches exactly what the
    // adapter holds now.
    back.written = {current->second};
    out.nameServers.push_back(back);
  }
}

}  // namespace

bool isClientEntryName(const std::string& name) {
  // Must be 9 to 13 characters, all digits, with the first pair 1 to 12 and the second pair 1 to
  // 31. "0315123456" passes (03, 15), and "1315123456" fails, because 13 is above 12.
  if (name.size() < 9 || name.size() > 13) return false;
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int month = (name[0] - '0') * 10 + (name[1] - '0');
  const int day = (name[2] - '0') * 10 + (name[3] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

NetworkJournal trustedPartOfOldRecord(const NetworkJournal& old, const OldRecordContext& now) {
  NetworkJournal out;
  out.leftByExit = old.leftByExit;
  out.addedRoutes = old.addedRoutes;  // deleted only while the table still holds them
  keepDefaultRoutes(old, now, out);
  keepDialUps(old, out);
  keepNameServers(old, now, out);
  return out;
}

}  // namespace zq
