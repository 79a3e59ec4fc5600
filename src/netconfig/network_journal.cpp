#include "netconfig/network_journal.h"

#include <algorithm>
#include <sstream>

#include "platform/diag_log.h"

namespace zq {

namespace {

constexpr const char* kSettingsPath = "Software\\zelqondtsoftclient";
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

std::string rowText(const IpForwardRow& r) {
  std::ostringstream out;
  for (std::uint32_t v : {r.dest, r.mask, r.policy, r.nextHop, r.ifIndex, r.type, r.proto, r.age, r.nextHopAS,
                          r.metric1, r.metric2, r.metric3, r.metric4, r.metric5})
    out << '\t' << v;
  return out.str();
}

std::optional<IpForwardRow> rowFrom(const std::vector<std::string>& fields) {
  if (fields.size() != 15) return std::nullopt;
  std::uint32_t v[14];
  for (int i = 0; i < 14; ++i) {
    const std::string& f = fields[i + 1];
    if (f.empty() || f.size() > 10 || !std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    unsigned long long n = std::stoull(f);
    if (n > 0xFFFFFFFFull) return std::nullopt;
    v[i] = static_cast<std::uint32_t>(n);
  }
  return IpForwardRow{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
}

std::string describe(const IpForwardRow& r) {
  return networkToDotted(r.dest) + "/" + networkToDotted(r.mask) + " via " + networkToDotted(r.nextHop) +
         " on interface " + std::to_string(r.ifIndex);
}

bool isDefaultRoute(const IpForwardRow& r) { return r.dest == 0 && r.mask == 0; }

template <typename List, typename Pred>
bool eraseFirst(List& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

std::optional<std::string> readNameServer(Registry& registry, const std::string& adapter) {
  RegValue v;
  if (registry.readValue(Hive::LocalMachine, interfaceKeyPath(adapter), kNameServer, v) != RegResult::Ok ||
      v.type != RegType::String)
    return std::nullopt;
  return v.str;
}

// The adapter still holds a value the client wrote.
bool stillWritten(Registry& registry, const NameServerChange& change) {
  auto current = readNameServer(registry, change.adapter);
  return current && std::find(change.written.begin(), change.written.end(), *current) != change.written.end();
}

}  // namespace

std::string interfaceKeyPath(const std::string& adapterName) {
  return "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\" + adapterName;
}

bool sameRoute(const IpForwardRow& a, const IpForwardRow& b) {
  return a.dest == b.dest && a.mask == b.mask && a.nextHop == b.nextHop && a.ifIndex == b.ifIndex;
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
                                       const std::string& value) {
  auto it = std::find_if(nameServers.begin(), nameServers.end(),
                         [&](const NameServerChange& c) { return c.adapter == adapter; });
  if (it == nameServers.end()) {
    nameServers.push_back({adapter, before.has_value(), before.value_or(""), {value}});
    it = nameServers.end() - 1;
  } else {
    it->written = {value};
  }
  if (it->hadValue && value == it->original) nameServers.erase(it);
}

NetworkJournal NetworkJournal::either(const NetworkJournal& a, const NetworkJournal& b) {
  NetworkJournal out = a;
  for (const auto& r : b.addedRoutes) {
    if (std::none_of(out.addedRoutes.begin(), out.addedRoutes.end(), [&](const IpForwardRow& x) { return sameRoute(x, r); }))
      out.addedRoutes.push_back(r);
  }
  for (const auto& r : b.deletedDefaultRoutes) {
    if (std::none_of(out.deletedDefaultRoutes.begin(), out.deletedDefaultRoutes.end(),
                     [&](const IpForwardRow& x) { return sameRoute(x, r); }))
      out.deletedDefaultRoutes.push_back(r);
  }
  for (const auto& n : b.nameServers) {
    auto it = std::find_if(out.nameServers.begin(), out.nameServers.end(),
                           [&](const NameServerChange& c) { return c.adapter == n.adapter; });
    if (it == out.nameServers.end()) {
      out.nameServers.push_back(n);
      continue;
    }
    for (const auto& w : n.written) {
      if (std::find(it->written.begin(), it->written.end(), w) == it->written.end()) it->written.push_back(w);
    }
  }
  return out;
}

std::string NetworkJournal::serialize() const {
  std::string out;
  for (const auto& r : addedRoutes) out += "A" + rowText(r) + "\n";
  for (const auto& r : deletedDefaultRoutes) out += "D" + rowText(r) + "\n";
  for (const auto& n : nameServers) {
    out += "N\t" + escape(n.adapter) + "\t" + (n.hadValue ? "1" : "0") + "\t" + escape(n.original);
    for (const auto& w : n.written) out += "\t" + escape(w);
    out += "\n";
  }
  return out;
}

std::optional<NetworkJournal> NetworkJournal::parse(const std::string& text) {
  NetworkJournal j;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto fields = splitTabs(line);
    if (fields[0] == "A" || fields[0] == "D") {
      auto row = rowFrom(fields);
      if (!row) return std::nullopt;
      (fields[0] == "A" ? j.addedRoutes : j.deletedDefaultRoutes).push_back(*row);
    } else if (fields[0] == "N" && fields.size() >= 5 && (fields[2] == "0" || fields[2] == "1")) {
      auto adapter = unescape(fields[1]), original = unescape(fields[3]);
      if (!adapter || !original) return std::nullopt;
      NameServerChange change{*adapter, fields[2] == "1", *original, {}};
      for (std::size_t i = 4; i < fields.size(); ++i) {
        auto written = unescape(fields[i]);
        if (!written) return std::nullopt;
        change.written.push_back(*written);
      }
      j.nameServers.push_back(std::move(change));
    } else {
      return std::nullopt;
    }
  }
  return j;
}

// ---------------------------------------------------------------- changes

bool NetworkChanges::record(const NetworkJournal& next) {
  if (next == journal_) return true;
  journal_ = next;
  RegResult rc;
  if (journal_.empty()) {
    rc = registry_.deleteValue(Hive::CurrentUser, kSettingsPath, kNetworkJournalValue);
    if (rc == RegResult::NotFound) rc = RegResult::Ok;
  } else {
    rc = registry_.createKey(Hive::CurrentUser, kSettingsPath);
    if (rc == RegResult::Ok)
      rc = registry_.writeValue(Hive::CurrentUser, kSettingsPath, kNetworkJournalValue,
                                RegValue::string(journal_.serialize()));
  }
  if (rc != RegResult::Ok) logWarn("network journal: the record could not be stored");
  return rc == RegResult::Ok;
}

template <typename Apply>
bool NetworkChanges::change(const NetworkJournal& next, Apply apply) {
  const NetworkJournal before = journal_;
  record(NetworkJournal::either(before, next));
  const bool done = apply();
  record(done ? next : before);
  return done;
}

int NetworkChanges::createRoute(const IpForwardRow& row) {
  NetworkJournal next = journal_;
  next.routeAdded(row);
  int rc = 0;
  change(next, [&] { return (rc = ipHelper_.createForwardEntry(row)) == 0; });
  return rc;
}

int NetworkChanges::deleteRoute(const IpForwardRow& row) {
  NetworkJournal next = journal_;
  next.routeDeleted(row);
  int rc = 0;
  change(next, [&] { return (rc = ipHelper_.deleteForwardEntry(row)) == 0; });
  return rc;
}

bool NetworkChanges::writeNameServer(const std::string& adapter, const std::string& value) {
  NetworkJournal next = journal_;
  next.nameServerWritten(adapter, readNameServer(registry_, adapter), value);
  const std::string path = interfaceKeyPath(adapter);
  const bool done = change(next, [&] {
    RegResult rc = registry_.createKey(Hive::LocalMachine, path);
    if (rc == RegResult::Ok) rc = registry_.writeValue(Hive::LocalMachine, path, kNameServer, RegValue::string(value));
    return rc == RegResult::Ok;
  });
  if (done)
    logInfo("DNS: NameServer of adapter " + adapter + " set to \"" + value + "\"");
  else
    logWarn("DNS: NameServer of adapter " + adapter + " could not be written");
  return done;
}

void NetworkChanges::restoreNameServersExcept(const std::string& except) {
  NetworkJournal next = journal_;
  for (const auto& change : journal_.nameServers) {
    if (change.adapter == except) continue;
    if (stillWritten(registry_, change)) {
      const std::string path = interfaceKeyPath(change.adapter);
      if (change.hadValue)
        registry_.writeValue(Hive::LocalMachine, path, kNameServer, RegValue::string(change.original));
      else
        registry_.deleteValue(Hive::LocalMachine, path, kNameServer);
      logInfo("DNS: NameServer of adapter " + change.adapter + " put back");
    }
    eraseFirst(next.nameServers, [&](const NameServerChange& c) { return c.adapter == change.adapter; });
  }
  record(next);
}

void NetworkChanges::clear() { record(NetworkJournal{}); }

// ---------------------------------------------------------------- restore

bool restoreAfterUncleanExit(IpHelper& ipHelper, Registry& registry) {
  RegValue stored;
  if (registry.readValue(Hive::CurrentUser, kSettingsPath, kNetworkJournalValue, stored) != RegResult::Ok) return false;
  auto journal = stored.type == RegType::String ? NetworkJournal::parse(stored.str) : std::nullopt;
  if (!journal) logWarn("network restore: the record of the last run is unreadable and is dropped");
  if (journal && !journal->empty()) {
    logInfo("network restore: the last run did not exit cleanly; undoing its network changes");
    std::vector<IpForwardRow> table;
    const bool haveTable = ipHelper.forwardTable(table, false) == 0;
    if (!haveTable) logWarn("network restore: the routing table cannot be read");
    auto present = [&](const IpForwardRow& row) {
      return std::any_of(table.begin(), table.end(), [&](const IpForwardRow& r) { return sameRoute(r, row); });
    };
    for (const auto& row : journal->addedRoutes) {
      if (!haveTable || !present(row)) continue;
      auto current = *std::find_if(table.begin(), table.end(), [&](const IpForwardRow& r) { return sameRoute(r, row); });
      int rc = ipHelper.deleteForwardEntry(current);
      logInfo("network restore: delete route " + describe(row) + (rc ? " refused (" + std::to_string(rc) + ")" : ""));
    }
    for (const auto& row : journal->deletedDefaultRoutes) {
      if (!haveTable || present(row)) continue;
      int rc = ipHelper.createForwardEntry(row);
      logInfo("network restore: re-create default route " + describe(row) +
              (rc ? " refused (" + std::to_string(rc) + ")" : ""));
    }
    for (const auto& change : journal->nameServers) {
      if (!stillWritten(registry, change)) {
        logInfo("network restore: NameServer of adapter " + change.adapter + " was changed since; left alone");
        continue;
      }
      const std::string path = interfaceKeyPath(change.adapter);
      RegResult rc = change.hadValue
                         ? registry.writeValue(Hive::LocalMachine, path, kNameServer, RegValue::string(change.original))
                         : registry.deleteValue(Hive::LocalMachine, path, kNameServer);
      logInfo("network restore: NameServer of adapter " + change.adapter + " put back to \"" + change.original + "\"" +
              (rc != RegResult::Ok ? " refused" : ""));
    }
  }
  registry.deleteValue(Hive::CurrentUser, kSettingsPath, kNetworkJournalValue);
  return journal && !journal->empty();
}

}  // namespace zq
