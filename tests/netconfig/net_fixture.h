#pragma once
// A LAN machine for the network code: one Ethernet adapter (interface 11,
// 192.168.1.100/24, gateway 192.168.1.1 with a neighbour entry, DNS in the
// adapter's "NameServer"/"DhcpNameServer"), loopback, and an IP Helper that
// records the rows the code asks to create and delete; the same machine with
// a dial-up connection up, or on a dual-stack network; the log lines of a test.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "netconfig/network_record.h"
#include "platform/diag_log.h"
#include "platform/iphelper.h"
#include "platform/registry.h"
#include "support/sim_rig.h"

namespace zq::nettest {

constexpr const char* kLanAdapter = "{4D36E972-E325-11CE-BFC1-08002BE10318}";
// The user's settings key.
constexpr const char* kSettings = "Software\\zelqondtsoftclient";
constexpr const char* kInterfaces = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";

inline nlohmann::json route(const std::string& dest, const std::string& mask, const std::string& hop, int ifIndex,
                            int type = 3, int metric = 281) {
  return {{"dest", dest}, {"mask", mask}, {"next_hop", hop}, {"if_index", ifIndex},
          {"type", type}, {"proto", 3},   {"metric1", metric}};
}

// `nameServer` / `dhcpNameServer`: the adapter's values.
inline nlohmann::json lanMachine(const std::string& nameServer = "", const std::string& dhcpNameServer = "192.168.1.1") {
  using nlohmann::json;
  json doc;
  doc["network"]["routes"] = json::array({route("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 4, 25),
                                          route("127.0.0.0", "255.0.0.0", "127.0.0.1", 1, 3, 306),
                                          route("192.168.1.0", "255.255.255.0", "192.168.1.100", 11)});
  doc["network"]["arp"] = json::array({{{"if_index", 11}, {"addr", "192.168.1.1"}, {"mac", "00-1a-2b-3c-4d-5e"}}});
  doc["network"]["addresses"] = json::array({{{"addr", "127.0.0.1"}, {"if_index", 1}, {"mask", "255.0.0.0"}},
                                             {{"addr", "192.168.1.100"}, {"if_index", 11}, {"mask", "255.255.255.0"}}});
  doc["network"]["adapters"] = json::array({{{"name", kLanAdapter},
                                             {"if_index", 11},
                                             {"addresses", json::array({{{"address", "192.168.1.100"}, {"mask", "255.255.255.0"}}})},
                                             {"gateways", json::array({"192.168.1.1"})}}});
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"] = {{"NameServer", nameServer},
                                                                                  {"DhcpNameServer", dhcpNameServer}};
  return doc;
}

// The LAN machine with a dial-up connection up: a PPP adapter on interface 101
// (172.16.9.21) whose default route sorts before the LAN's, as it does once
// the LAN's default route was deleted and made again.
inline nlohmann::json machineWithDialUp() {
  using nlohmann::json;
  json doc = lanMachine();
  auto& routes = doc["network"]["routes"];
  routes.insert(routes.begin(), route("0.0.0.0", "0.0.0.0", "172.16.9.21", 101, 3, 1));
  doc["network"]["addresses"].push_back({{"addr", "172.16.9.21"}, {"if_index", 101}, {"mask", "255.255.255.255"}});
  doc["network"]["adapters"].push_back({{"name", "{dial-up}"},
                                        {"if_index", 101},
                                        {"if_type", kIfTypePpp},
                                        {"addresses", json::array({{{"address", "172.16.9.21"}, {"mask", "255.255.255.255"}}})},
                                        {"gateways", json::array()}});
  return doc;
}

// A computer whose only way out is a PPPoE link: the Ethernet adapter has no
// address, the PPP adapter (interface 101, 172.16.9.21) holds the only default
// route, with `nextHop` as its next hop: the link's own address, or 0.0.0.0
// (on-link). A PPP link has no neighbour entry.
inline nlohmann::json pppoeOnlyMachine(const std::string& nextHop = "172.16.9.21") {
  using nlohmann::json;
  json doc = lanMachine();
  auto& net = doc["network"];
  net["routes"] = json::array({route("0.0.0.0", "0.0.0.0", nextHop, 101, 3, 1),
                               route("127.0.0.0", "255.0.0.0", "127.0.0.1", 1, 3, 306)});
  net["arp"] = json::array();
  net["addresses"] = json::array({{{"addr", "127.0.0.1"}, {"if_index", 1}, {"mask", "255.0.0.0"}},
                                  {{"addr", "172.16.9.21"}, {"if_index", 101}, {"mask", "255.255.255.255"}}});
  net["adapters"][0]["addresses"] = json::array();
  net["adapters"][0]["gateways"] = json::array();
  net["adapters"].push_back({{"name", "{pppoe}"},
                             {"if_index", 101},
                             {"if_type", kIfTypePpp},
                             {"addresses", json::array({{{"address", "172.16.9.21"}, {"mask", "255.255.255.255"}}})},
                             {"gateways", json::array()}});
  return doc;
}

constexpr const char* kInterfaces6 = "SYSTEM\\CurrentControlSet\\Services\\Tcpip6\\Parameters\\Interfaces\\";
constexpr const char* kLanLinkLocal = "fe80::1c2d:3e4f:5a6b:7c8d";
constexpr const char* kLanGlobal6 = "240e:3b7:3241:8a00:1c2d:3e4f:5a6b:7c8d";
constexpr const char* kLanPrefix6 = "240e:3b7:3241:8a00::";
constexpr const char* kLanRouter6 = "fe80::1";

inline nlohmann::json route6(const std::string& prefix, int length, const std::string& hop, int ifIndex,
                             bool fromRa = false, int metric = 256) {
  return {{"prefix", prefix}, {"length", length}, {"next_hop", hop}, {"if_index", ifIndex},
          {"metric", metric}, {"from_ra", fromRa}};
}

// An internet address of the IPv6 family (documentation prefix).
constexpr const char* kInternet6 = "2001:db8:5::10";

// The LAN machine on a dual-stack network, as a router advertisement leaves
// it: the LAN adapter also has a link-local address and a global one in
// 240e:3b7:3241:8a00::/64, the default route ::/0 through the router's
// link-local address fe80::1 and the on-link /64 from the advertisement, the
// link-local on-link row, loopback ::1, and IPv6 DNS servers in the adapter's
// Tcpip6 "NameServer" (`nameServer6`).
inline void addDualStackLan(nlohmann::json& doc, const std::string& nameServer6 = "240e:56:4000:8000::69") {
  using nlohmann::json;
  auto& net = doc["network"];
  net["addresses6"] = json::array({{{"addr", "::1"}, {"if_index", 1}, {"length", 128}, {"scope", "host"}},
                                   {{"addr", kLanLinkLocal}, {"if_index", 11}, {"length", 64}, {"scope", "link"}},
                                   {{"addr", kLanGlobal6}, {"if_index", 11}, {"length", 64}, {"scope", "global"}}});
  net["routes6"] = json::array({route6("::", 0, kLanRouter6, 11, true), route6(kLanPrefix6, 64, "::", 11, true),
                                route6("fe80::", 64, "::", 11), route6("::1", 128, "::", 1)});
  net["adapters"][0]["gateways6"] = json::array({kLanRouter6});
  doc["registry"]["HKLM\\" + std::string(kInterfaces6) + kLanAdapter]["values"] = {{"NameServer", nameServer6}};
}

inline nlohmann::json dualStackLanMachine(const std::string& nameServer6 = "240e:56:4000:8000::69") {
  nlohmann::json doc = lanMachine();
  addDualStackLan(doc, nameServer6);
  return doc;
}

// A second internet address of each family, for asking the leak oracle about two.
constexpr const char* kOtherInternet6 = "2404:6800:4005:80a::200e";

// What Windows does to the LAN machine's network by itself.
namespace change {

// DHCP renews the lease or the adapter reconnects: the LAN's default route is back.
inline void lanDefaultRouteBack(nlohmann::json& doc) {
  doc["network"]["routes"].push_back(route("0.0.0.0", "0.0.0.0", "192.168.1.1", 11, 4, 25));
}

// The laptop joins another network on the same adapter: 10.0.0.5/24, gateway
// 10.0.0.1 (with its default route when `withDefaultRoute`). The routes the
// client added through the old gateway stay in the table.
inline void moveToOtherNetwork(nlohmann::json& doc, bool withDefaultRoute = true) {
  using nlohmann::json;
  auto& net = doc["network"];
  for (auto& a : net["addresses"])
    if (a["if_index"] == 11) a = {{"addr", "10.0.0.5"}, {"if_index", 11}, {"mask", "255.255.255.0"}};
  for (auto& a : net["adapters"])
    if (a["if_index"] == 11) {
      a["addresses"] = json::array({{{"address", "10.0.0.5"}, {"mask", "255.255.255.0"}}});
      a["gateways"] = json::array({"10.0.0.1"});
    }
  net["arp"] = json::array({{{"if_index", 11}, {"addr", "10.0.0.1"}, {"mac", "00-aa-bb-cc-dd-ee"}}});
  json kept = json::array();
  for (auto& r : net["routes"])
    if (r["dest"] != "192.168.1.0") kept.push_back(r);
  kept.push_back(route("10.0.0.0", "255.255.255.0", "10.0.0.5", 11));
  if (withDefaultRoute) kept.push_back(route("0.0.0.0", "0.0.0.0", "10.0.0.1", 11, 4, 25));
  net["routes"] = kept;
}

// The adapter of the interface goes down: its addresses, neighbours and routes go.
inline void interfaceDown(nlohmann::json& doc, int ifIndex) {
  for (const char* table : {"addresses", "arp", "routes"}) {
    nlohmann::json kept = nlohmann::json::array();
    for (auto& row : doc["network"][table])
      if (row["if_index"] != ifIndex) kept.push_back(row);
    doc["network"][table] = kept;
  }
}

// ... and comes up again with the rows `fresh` gives it (its default route among them).
inline void interfaceUp(nlohmann::json& doc, const nlohmann::json& fresh, int ifIndex) {
  for (const char* table : {"addresses", "arp", "routes"})
    for (const auto& row : fresh["network"][table])
      if (row["if_index"] == ifIndex) doc["network"][table].push_back(row);
}

}  // namespace change

// The log lines written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  LogSink previous;
  LogCapture() {
    previous = setLogSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
  }
  ~LogCapture() { setLogSink(std::move(previous)); }
  bool has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::string all() const {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
  }
};

// Forwards to the machine and keeps the rows asked for.
class RecordingIpHelper : public IpHelper {
 public:
  explicit RecordingIpHelper(IpHelper& inner) : inner_(inner) {}
  std::vector<IpForwardRow> created, deleted;
  int forwardTableReads = 0;
  // Called before each delete is passed on (to look at the record then).
  std::function<void(const IpForwardRow&)> beforeDelete;

  int forwardTable(std::vector<IpForwardRow>& out, bool sorted) override {
    ++forwardTableReads;
    return inner_.forwardTable(out, sorted);
  }
  int createForwardEntry(const IpForwardRow& row) override {
    created.push_back(row);
    return inner_.createForwardEntry(row);
  }
  int deleteForwardEntry(const IpForwardRow& row) override {
    deleted.push_back(row);
    if (beforeDelete) beforeDelete(row);
    return inner_.deleteForwardEntry(row);
  }
  int neighbourTable(std::vector<IpNetRow>& out, bool sorted) override { return inner_.neighbourTable(out, sorted); }
  int addressTable(std::vector<IpAddrRow>& out, bool sorted) override { return inner_.addressTable(out, sorted); }
  int adapters(std::vector<AdapterInfo>& out) override { return inner_.adapters(out); }
  int interfaceMetric(std::uint32_t i, std::uint32_t& m) override { return inner_.interfaceMetric(i, m); }

 private:
  IpHelper& inner_;
};

// "dest/mask>hop@if" of every route, sorted: the routing table as a set.
inline std::multiset<std::string> routeKeys(IpHelper& ip) {
  std::vector<IpForwardRow> rows;
  ip.forwardTable(rows, false);
  std::multiset<std::string> out;
  for (const auto& r : rows)
    out.insert(networkToDotted(r.dest) + "/" + networkToDotted(r.mask) + ">" + networkToDotted(r.nextHop) + "@" +
               std::to_string(r.ifIndex));
  return out;
}

inline std::string key(const std::string& dest, const std::string& mask, const std::string& hop, int ifIndex) {
  return dest + "/" + mask + ">" + hop + "@" + std::to_string(ifIndex);
}

// The adapter's "NameServer": "<absent>" when there is none.
inline std::string nameServer(Registry& registry, const std::string& adapter) {
  RegValue v;
  if (registry.readValue(Hive::LocalMachine, kInterfaces + adapter, "NameServer", v) != RegResult::Ok)
    return "<absent>";
  return v.str;
}

// The record's value `name` as stored: "<absent>" when there is none.
inline std::string storedValue(Registry& reg, const char* name) {
  RegValue v;
  if (reg.readValue(kNetworkRecordHive, kNetworkRecordKey, name, v) != RegResult::Ok) return "<absent>";
  return v.str;
}

// The "NameServer" under the key `path`: "<absent>" when there is none.
inline std::string nameServerAt(Registry& reg, const std::string& path) {
  RegValue v;
  return reg.readValue(Hive::LocalMachine, path, "NameServer", v) == RegResult::Ok ? v.str : "<absent>";
}

}  // namespace zq::nettest
