#include "netconfig/network_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "netconfig/adapter_queries.h"
#include "netconfig/erase_first.h"
#include "netconfig/route_identity.h"

namespace zq {

namespace {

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

RegResult storeRecordValue(Registry& registry, const char* name, const std::string& text) {
  if (!text.empty()) return registry.writeValue(kNetworkRecordHive, kNetworkRecordKey, name, RegValue::string(text));
  const RegResult rc = registry.deleteValue(kNetworkRecordHive, kNetworkRecordKey, name);
  return rc == RegResult::NotFound ? RegResult::Ok : rc;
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

}  // namespace zq
