#include "netconfig/network_journal.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/dns_presets.h"
#include "core/settings_store.h"
#include "netconfig/adapter_queries.h"
#include "netconfig/left_dial_ups.h"
#include "netconfig/old_record_trust.h"
#include "netconfig/route_identity.h"
#include "platform/diag_log.h"

namespace zq {

namespace {

constexpr const char* kNameServer = "NameServer";

std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<std::string> unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

void appendNumber(std::string& out, std::uint32_t v) {
  char buffer[12];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  out.append(buffer, end);
}

// Dotted text from a table of the 256 numbers: records hold thousands.
struct ByteTexts {
  char text[256][4] = {};
  unsigned char length[256];
  ByteTexts() {
    for (int b = 0; b < 256; ++b) {
      auto end = std::to_chars(text[b], text[b] + 4, b).ptr;
      length[b] = static_cast<unsigned char>(end - text[b]);
    }
  }
};

const ByteTexts& byteTexts() {
  static const ByteTexts bytes;
  return bytes;
}

// Writes the dotted text at `p` (at most 15 characters, and up to 3 more
// scratch bytes past the end); returns the end.
char* writeDotted(char* p, std::uint32_t network) {
  const ByteTexts& bytes = byteTexts();
  for (int i = 0; i < 4; ++i) {
    if (i) *p++ = '.';
    const unsigned b = (network >> (8 * i)) & 0xFF;
    std::memcpy(p, bytes.text[b], 4);
    p += bytes.length[b];
  }
  return p;
}

char* writeNumber(char* p, std::uint32_t v) { return std::to_chars(p, p + 10, v).ptr; }

void appendRow(std::string& out, char kind, const IpForwardRow& r) {
  out += kind;
  for (std::uint32_t v : {r.dest, r.mask, r.policy, r.nextHop, r.ifIndex, r.type, r.proto, r.age, r.nextHopAS,
                          r.metric1, r.metric2, r.metric3, r.metric4, r.metric5}) {
    out += '\t';
    appendNumber(out, v);
  }
  out += '\n';
}

std::optional<std::uint32_t> number(const std::string& f) {
  if (f.empty() || f.size() > 10 || !std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  unsigned long long n = std::stoull(f);
  if (n > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

std::optional<IpForwardRow> rowFrom(const std::vector<std::string>& fields) {
  if (fields.size() != 15) return std::nullopt;
  std::uint32_t v[14];
  for (int i = 0; i < 14; ++i) {
    auto n = number(fields[i + 1]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return IpForwardRow{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
}

template <typename List, typename Pred>
bool eraseFirst(List& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

std::string keyPathOf(const std::string& adapter, bool ipv6) {
  return ipv6 ? ipv6InterfaceKeyPath(adapter) : interfaceKeyPath(adapter);
}

// "NameServer", or "IPv6 NameServer", for the log.
std::string valueName(bool ipv6) { return ipv6 ? "IPv6 NameServer" : "NameServer"; }

std::optional<std::string> readNameServer(Registry& registry, const std::string& adapter, bool ipv6 = false) {
  RegValue v;
  if (registry.readValue(Hive::LocalMachine, keyPathOf(adapter, ipv6), kNameServer, v) != RegResult::Ok ||
      v.type != RegType::String)
    return std::nullopt;
  return v.str;
}

// The adapter still holds a value the client wrote.
bool stillWritten(Registry& registry, const NameServerChange& change) {
  auto current = readNameServer(registry, change.adapter, change.ipv6);
  return current && std::find(change.written.begin(), change.written.end(), *current) != change.written.end();
}

RegResult putBackNameServer(Registry& registry, const NameServerChange& change) {
  const std::string path = keyPathOf(change.adapter, change.ipv6);
  return change.hadValue ? registry.writeValue(Hive::LocalMachine, path, kNameServer, RegValue::string(change.original))
                         : registry.deleteValue(Hive::LocalMachine, path, kNameServer);
}

// The addresses the system has now; nullopt when the address table cannot be read.
std::optional<std::vector<IpAddrRow>> liveAddresses(IpHelper& ipHelper) {
  std::vector<IpAddrRow> addresses;
  if (ipHelper.addressTable(addresses, false) != 0) return std::nullopt;
  return addresses;
}

// A default route whose gateway the computer can no longer reach (its
// interface is gone, or holds no address of the gateway's network: the
// computer moved) would be a dead route: it is dropped.
bool gatewayGone(const std::optional<std::vector<IpAddrRow>>& live, const IpForwardRow& row) {
  return live && !gatewayReachable(*live, row.ifIndex, row.nextHop);
}

// One "N" line per change of the family asked for.
void appendNameServers(std::string& out, const std::vector<NameServerChange>& changes, bool ipv6) {
  for (const auto& n : changes) {
    if (n.ipv6 != ipv6) continue;
    out += "N\t" + escape(n.adapter) + "\t" + (n.hadValue ? "1" : "0") + "\t" + escape(n.original);
    for (const auto& w : n.written) out += "\t" + escape(w);
    out += "\n";
  }
}

}  // namespace

std::string interfaceKeyPath(const std::string& adapterName) {
  return "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + adapterName;
}

std::string ipv6InterfaceKeyPath(const std::string& adapterName) {
  return "SYSTEM\\CurrentControlSet\\Services\\Tcpip6\\Parameters\\Interfaces\\" + adapterName;
}

bool sameRoute(const IpForwardRow& a, const IpForwardRow& b) {
  return a.dest == b.dest && a.mask == b.mask && a.nextHop == b.nextHop && a.ifIndex == b.ifIndex;
}

std::string describeRoute(const IpForwardRow& r) {
  return networkToDotted(r.dest) + "/" + networkToDotted(r.mask) + " via " + networkToDotted(r.nextHop) +
         " on interface " + std::to_string(r.ifIndex);
}

void NetworkJournal::routeAdded(const IpForwardRow& row) {
  auto same = [&](const IpForwardRow& r) { return sameRoute(r, row); };
  if (eraseFirst(deletedDefaultRoutes, same)) return;  // back as it was
  if (std::none_of(addedRoutes.begin(), addedRoutes.end(), same)) addedRoutes.push_back(row);
}

void NetworkJournal::routeDeleted(const IpForwardRow& row) {
  auto same = [&](const IpForwardRow& r) { return sameRoute(r, row); };
  if (eraseFirst(addedRoutes, same)) return;  // the client's own route is gone again
  // Of the routes that were there before, only default routes are given back.
  if (isDefaultRoute(row) && std::none_of(deletedDefaultRoutes.begin(), deletedDefaultRoutes.end(), same))
    deletedDefaultRoutes.push_back(row);
}

void NetworkJournal::nameServerWritten(const std::string& adapter, std::optional<std::string> before,
                                       const std::string& value, bool ipv6) {
  auto it = std::find_if(nameServers.begin(), nameServers.end(),
                         [&](const NameServerChange& c) { return c.adapter == adapter && c.ipv6 == ipv6; });
  if (it == nameServers.end()) {
    nameServers.push_back({adapter, before.has_value(), before.value_or(""), {value}, ipv6});
    it = nameServers.end() - 1;
  } else {
    it->written = {value};
  }
  // Back to the start-up setting: an empty value is no static servers, as a missing one is.
  if (it->hadValue ? value == it->original : value.empty()) nameServers.erase(it);
}

NetworkJournal NetworkJournal::either(const NetworkJournal& a, const NetworkJournal& b) {
  NetworkJournal out = a;
  RouteIdentitySet added(out.addedRoutes), deleted(out.deletedDefaultRoutes);
  for (const auto& r : b.addedRoutes) {
    if (added.insert(r)) out.addedRoutes.push_back(r);
  }
  for (const auto& r : b.deletedDefaultRoutes) {
    if (deleted.insert(r)) out.deletedDefaultRoutes.push_back(r);
  }
  for (const auto& n : b.nameServers) {
    auto it = std::find_if(out.nameServers.begin(), out.nameServers.end(),
                           [&](const NameServerChange& c) { return c.adapter == n.adapter && c.ipv6 == n.ipv6; });
    if (it == out.nameServers.end()) {
      out.nameServers.push_back(n);
      continue;
    }
    for (const auto& w : n.written) {
      if (std::find(it->written.begin(), it->written.end(), w) == it->written.end()) it->written.push_back(w);
    }
  }
  for (const auto& name : b.dialUps) {
    if (std::find(out.dialUps.begin(), out.dialUps.end(), name) == out.dialUps.end()) out.dialUps.push_back(name);
  }
  out.leftByExit = a.leftByExit || b.leftByExit;
  return out;
}

// One line per change. Added routes are grouped by next hop and interface
// ("V" line), then one "+" line per destination and mask: a route list of
// 20,000 routes shares both.
// The line kinds, fields separated by tabs:
//   E                      the record was kept by a clean exit
//   V  next hop  interface the group of the "+" lines after it
//   +  destination  mask   an added route of the group
//   A  14 numbers          an added route, the whole row (earlier versions)
//   D  14 numbers          a deleted default route, the whole row
//   N  adapter  had value (0/1)  original  written...   a "NameServer" value
//   R  entry               a dial-up connection dialled under that entry name
std::string NetworkJournal::serialize() const {
  // The added routes a line at a time through a small buffer: records hold
  // tens of thousands, and the text is the record's whole cost.
  std::string out;
  out.reserve(2 + addedRoutes.size() * 30);
  char line[96];
  if (leftByExit) out += "E\n";
  bool grouped = false;
  std::uint32_t hop = 0, ifIndex = 0;
  for (const auto& r : addedRoutes) {
    char* p = line;
    if (!grouped || r.nextHop != hop || r.ifIndex != ifIndex) {
      grouped = true;
      hop = r.nextHop;
      ifIndex = r.ifIndex;
      *p++ = 'V';
      *p++ = '\t';
      p = writeDotted(p, hop);
      *p++ = '\t';
      p = writeNumber(p, ifIndex);
      *p++ = '\n';
    }
    *p++ = '+';
    *p++ = '\t';
    p = writeDotted(p, r.dest);
    *p++ = '\t';
    p = writeDotted(p, r.mask);
    *p++ = '\n';
    out.append(line, static_cast<std::size_t>(p - line));
  }
  for (const auto& r : deletedDefaultRoutes) appendRow(out, 'D', r);
  appendNameServers(out, nameServers, false);
  for (const auto& name : dialUps) out += "R\t" + escape(name) + "\n";
  return out;
}

std::string NetworkJournal::serializeIpv6() const {
  std::string out;
  appendNameServers(out, nameServers, true);
  return out;
}

void NetworkJournal::addIpv6Part(const std::string& text, std::vector<std::string>& skipped) {
  std::vector<std::string> lines;
  const auto part = parse(text, lines);
  for (const auto& line : lines) skipped.push_back("IPv6 " + line);
  if (!part) return;
  // Only "NameServer" lines belong there.
  if (!part->addedRoutes.empty() || !part->deletedDefaultRoutes.empty() || !part->dialUps.empty() || part->leftByExit)
    skipped.push_back("IPv6 part: entries other than IPv6 NameServer values");
  for (auto change : part->nameServers) {
    change.ipv6 = true;
    nameServers.push_back(std::move(change));
  }
}

std::optional<NetworkJournal> NetworkJournal::parse(const std::string& text) {
  std::vector<std::string> skipped;
  return parse(text, skipped);
}

std::optional<NetworkJournal> NetworkJournal::parse(const std::string& text, std::vector<std::string>& skipped) {
  NetworkJournal j;
  bool anyEntry = false;  // a line that holds something to undo was read
  std::optional<IpForwardRow> group;
  std::size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    auto fields = splitTabs(line);
    const std::string& kind = fields[0];
    // A line this version does not understand (a later version's, or a
    // damaged one) is skipped: the rest of the record is still owed.
    auto skip = [&] { skipped.push_back("line " + std::to_string(lineNumber) + " (" + kind.substr(0, 8) + ")"); };
    // "+" lines belong to the group line right above them.
    if (kind != "+") group.reset();
    if (kind == "E" && fields.size() == 1) {
      j.leftByExit = true;
      anyEntry = true;
    } else if (kind == "R" && fields.size() == 2) {
      auto name = unescape(fields[1]);
      if (!name || name->empty()) {
        skip();
        continue;
      }
      j.dialUps.push_back(*name);
      anyEntry = true;
    } else if (kind == "V" && fields.size() == 3) {
      auto hop = dottedToNetwork(fields[1]);
      auto ifIndex = number(fields[2]);
      if (!hop || !ifIndex) {  // the routes under it are not known either
        skip();
        continue;
      }
      group = IpForwardRow{};
      group->nextHop = *hop;
      group->ifIndex = *ifIndex;
    } else if (kind == "+" && fields.size() == 3 && group) {
      auto dest = dottedToNetwork(fields[1]), mask = dottedToNetwork(fields[2]);
      if (!dest || !mask) {
        skip();
        continue;
      }
      IpForwardRow row = *group;
      row.dest = *dest;
      row.mask = *mask;
      j.addedRoutes.push_back(row);
      anyEntry = true;
    } else if (kind == "A" || kind == "D") {
      auto row = rowFrom(fields);
      if (!row) {
        skip();
        continue;
      }
      (kind == "A" ? j.addedRoutes : j.deletedDefaultRoutes).push_back(*row);
      anyEntry = true;
    } else if (kind == "N" && fields.size() >= 5 && (fields[2] == "0" || fields[2] == "1")) {
      auto adapter = unescape(fields[1]), original = unescape(fields[3]);
      std::vector<std::string> written;
      bool readable = adapter && original;
      for (std::size_t i = 4; i < fields.size() && readable; ++i) {
        auto value = unescape(fields[i]);
        readable = value.has_value();
        if (readable) written.push_back(std::move(*value));
      }
      if (!readable) {
        skip();
        continue;
      }
      j.nameServers.push_back({*adapter, fields[2] == "1", *original, std::move(written)});
      anyEntry = true;
    } else {
      skip();
    }
  }
  // Nothing read and something skipped: the text is no record.
  if (!anyEntry && !skipped.empty()) return std::nullopt;
  return j;
}

// ---------------------------------------------------------------- changes

namespace {

// One value of the record: written, or deleted when it holds nothing.
RegResult storeRecordValue(Registry& registry, const char* name, const std::string& text) {
  if (!text.empty()) return registry.writeValue(kNetworkRecordHive, kNetworkRecordKey, name, RegValue::string(text));
  const RegResult rc = registry.deleteValue(kNetworkRecordHive, kNetworkRecordKey, name);
  return rc == RegResult::NotFound ? RegResult::Ok : rc;
}

}  // namespace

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
  const std::string path = keyPathOf(adapter, ipv6);
  const bool done = change(next, [&] {
    RegResult rc = registry_.createKey(Hive::LocalMachine, path);
    if (rc == RegResult::Ok) rc = registry_.writeValue(Hive::LocalMachine, path, kNameServer, RegValue::string(value));
    return rc == RegResult::Ok;
  });
  if (done)
    logInfo("DNS: " + valueName(ipv6) + " of adapter " + adapter + " set to \"" + value + "\"");
  else
    logWarn("DNS: " + valueName(ipv6) + " of adapter " + adapter + " could not be written");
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
    const std::string name = valueName(change.ipv6);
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
    logWarn("exit: " + valueName(n.ipv6) + " of adapter " + n.adapter +
            " still holds the client's list; kept for the next start");
  // Until their hang-up the dial-up connections stay recorded.
  NetworkJournal kept = left;
  kept.dialUps = journal_.dialUps;
  record(kept);
  return left;
}

// ---------------------------------------------------------------- restore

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
    const std::string name = valueName(change.ipv6);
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
  if (registry.readValue(Hive::CurrentUser, SettingsKey::kPath, SettingName("selectdnsvalue").text(), chosen) == RegResult::Ok &&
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
