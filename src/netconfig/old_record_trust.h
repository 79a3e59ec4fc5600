#pragma once
// An earlier version kept the record of its network changes in the user's
// settings key (HKEY_CURRENT_USER), which every program the user runs can
// write without administrator rights. That record is undone once, at the first
// start after the upgrade, and only in the directions that cannot be turned
// against the computer: routes that are there are deleted; a default route is
// made again only through a gateway that is a neighbour on an adapter that is
// present; only connections under the client's own kind of entry name are hung
// up; a "NameServer" is given back only while it holds a list this client
// writes, and never to an address the record names. Everything else in it is
// refused, each refusal logged.
#include <map>
#include <string>
#include <vector>

#include "netconfig/network_record.h"
#include "platform/iphelper.h"

namespace zq {

// The computer as it is now, to judge the old record by.
struct OldRecordContext {
  std::vector<AdapterInfo> adapters;
  std::vector<IpAddrRow> addresses;
  // Each adapter's "NameServer" now (by adapter name); absent when it has none.
  std::map<std::string, std::string> nameServers;
  // The server lists this client writes: its fixed DNS choices and the list the user chose.
  std::vector<std::string> clientDnsLists;
};

// The client's own phonebook entries are named by the time of the dial
// ("mmddhnszz", formatEntryName): 9 to 13 digits with a month and a day.
bool isClientEntryName(const std::string& name);

// The part of `old` that may be undone, as a record the usual undo takes:
// its "NameServer" changes give back no address (the value is emptied, or
// removed when the record says there was none).
NetworkJournal trustedPartOfOldRecord(const NetworkJournal& old, const OldRecordContext& now);

}  // namespace zq
