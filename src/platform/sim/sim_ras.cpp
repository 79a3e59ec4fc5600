/*
 * Simulates a dial-up and VPN dialer on top of the machine's JSON document. Phonebook entries live
 * under ras.phonebook keyed by entry name, and each dialed line is an object in the
 * ras.connections array, found by its handle. Edits go through machine_.update and reads through
 * machine_.inspect, and a storage failure in an update becomes storageFailed or a log line. dial()
 * decides the whole outcome up front from the entry, the resolved server and the registry, then
 * schedules timed steps; applyStep records each state as it comes due and, on connecting, adds the
 * VPN interface and may schedule a drop. Queries first call applyDrops so lines past their drop
 * time read as disconnected.
 */
#include "platform/sim/sim_ras.h"

#include "platform/diag_log.h"

#include <algorithm>
#include <map>

#include "platform/registry.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_json.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_resolver.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

namespace {

// Registry key whose ProhibitIpSec DWORD dial() checks before letting an L2TP line through.
const char* kRasManParameters = "SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters";

// These names are what the document stores; strategyFrom matches against the same strings, so the
// two stay in step.
const char* strategyName(VpnStrategy s) {
  switch (s) {
    case VpnStrategy::Default: return "default";
    case VpnStrategy::PptpOnly: return "pptp_only";
    case VpnStrategy::PptpFirst: return "pptp_first";
    case VpnStrategy::L2tpOnly: return "l2tp_only";
    case VpnStrategy::L2tpFirst: return "l2tp_first";
  }
  return "default";
}

VpnStrategy strategyFrom(const std::string& name) {
  // Default is left out of the loop because it is also the fallback, so an unknown or missing name
  // reads as Default.
  for (auto s : {VpnStrategy::PptpOnly, VpnStrategy::PptpFirst, VpnStrategy::L2tpOnly, VpnStrategy::L2tpFirst}) {
    if (name == strategyName(s)) return s;
  }
  return VpnStrategy::Default;
}

const char* encryptionName(EncryptionType e) {
  switch (e) {
    case EncryptionType::None: return "none";
    case EncryptionType::Require: return "require";
    case EncryptionType::Optional: return "optional";
    case EncryptionType::RequireMax: return "require_max";
  }
  return "optional";
}

EncryptionType encryptionFrom(const std::string& name) {
  // Optional is the fallback, so it need not be tried. Matching is exact: "Require" with a capital
  // reads as Optional.
  for (auto e : {EncryptionType::None, EncryptionType::Require, EncryptionType::RequireMax}) {
    if (name == encryptionName(e)) return e;
  }
  return EncryptionType::Optional;
}

// The option flags by name, so the document reads like the entry editor.
template <typename Props, typename Fn>
void forEachOption(Props& p, Fn fn) {
  // One list serves both directions: Props is const when writing JSON and mutable when reading it
  // back, so a flag added here is both saved and loaded.
  fn("preview_user_pw", p.previewUserPw);
  fn("preview_phone_number", p.previewPhoneNumber);
  fn("require_data_encryption", p.requireDataEncryption);
  fn("promote_alternates", p.promoteAlternates);
  fn("header_compression", p.headerCompression);
  fn("software_compression", p.softwareCompression);
  fn("require_encrypted_password", p.requireEncryptedPassword);
  fn("require_mschap2", p.requireMsChap2);
  fn("require_pap", p.requirePap);
  fn("require_chap", p.requireChap);
  fn("require_mschap", p.requireMsChap);
  fn("custom", p.custom);
  fn("remote_default_gateway", p.remoteDefaultGateway);
  fn("ip_header_compression", p.ipHeaderCompression);
  fn("tcp_ip", p.tcpIp);
}

json propsToJson(const RasEntryProps& p) {
  json j{{"device_type", p.deviceType},          {"device_name", p.deviceName},
         {"vpn_strategy", strategyName(p.vpnStrategy)}, {"phone", p.localPhoneNumber},
         {"encryption", encryptionName(p.encryptionType)}, {"type", p.type}};
  json options = json::object();
  forEachOption(p, [&](const char* name, const bool& v) { options[name] = v; });
  j["options"] = options;
  return j;
}

RasEntryProps propsFromJson(const json& j) {
  RasEntryProps p;
  // Missing keys keep the RasEntryProps defaults, and an entry without an options object keeps
  // every flag's default.
  p.deviceType = stringOr(j, "device_type", p.deviceType);
  p.deviceName = stringOr(j, "device_name", p.deviceName);
  p.vpnStrategy = strategyFrom(stringOr(j, "vpn_strategy", "default"));
  p.localPhoneNumber = stringOr(j, "phone", "");
  p.encryptionType = encryptionFrom(stringOr(j, "encryption", "optional"));
  p.type = static_cast<int>(intOr(j, "type", p.type));
  auto options = j.find("options");
  if (options != j.end()) forEachOption(p, [&](const char* name, bool& v) { v = boolOr(*options, name, v); });
  return p;
}

// Used only inside update callbacks; the read paths below walk the document with find instead.
json& phonebook(json& doc) { return section(section(doc, "ras"), "phonebook"); }
json& connections(json& doc) { return arraySection(section(doc, "ras"), "connections"); }

// Entry names match without regard to case through findNoCase; a missing ras or phonebook gives
// nullptr.
const json* findEntry(const json& doc, const std::string& name) {
  auto ras = doc.find("ras");
  if (ras == doc.end()) return nullptr;
  auto pb = ras->find("phonebook");
  if (pb == ras->end()) return nullptr;
  return findNoCase(*pb, name);
}

// Linear scan for the first line whose handle matches. A line without a handle counts as 0, which
// dial never assigns.
const json* findConnection(const json& doc, RasHandle handle) {
  auto ras = doc.find("ras");
  if (ras == doc.end()) return nullptr;
  auto list = ras->find("connections");
  if (list == ras->end() || !list->is_array()) return nullptr;
  for (const auto& c : *list) {
    if (intOr(c, "handle", 0) == static_cast<std::int64_t>(handle)) return &c;
  }
  return nullptr;
}

// Reuses the const search and returns a mutable pointer into the caller's mutable doc.
json* findConnection(json& doc, RasHandle handle) {
  return const_cast<json*>(findConnection(static_cast<const json&>(doc), handle));
}

// Protocol names compare without case, so "PPTP" in the document matches "pptp".
bool speaks(const json& server, const std::string& protocol) {
  auto list = server.find("protocols");
  if (list == server.end() || !list->is_array()) return true;  // not stated: both
  for (const auto& p : *list) {
    if (p.is_string() && equalsNoCase(p.get<std::string>(), protocol)) return true;
  }
  return false;
}

// The protocol the entry tries against the server; empty when none fits.
std::string chooseProtocol(const RasEntryProps& props, const json& server) {
  // Example: strategy Default with device name "WAN Miniport (L2TP)" lowers to text containing
  // "l2tp", giving the order l2tp, pptp; against a server listing only pptp the result is "pptp".
  std::vector<std::string> order;
  switch (props.vpnStrategy) {
    case VpnStrategy::PptpOnly: order = {"pptp"}; break;
    case VpnStrategy::L2tpOnly: order = {"l2tp"}; break;
    case VpnStrategy::PptpFirst: order = {"pptp", "l2tp"}; break;
    case VpnStrategy::L2tpFirst: order = {"l2tp", "pptp"}; break;
    case VpnStrategy::Default: {
      bool l2tp = lower(props.deviceName).find("l2tp") != std::string::npos;
      order = l2tp ? std::vector<std::string>{"l2tp", "pptp"} : std::vector<std::string>{"pptp", "l2tp"};
      break;
    }
  }
  for (const auto& p : order) {
    if (speaks(server, p)) return p;
  }
  return {};
}

// User names match without case, passwords exactly. A server with no users object, or a user whose
// value is not a string, rejects everyone.
bool credentialsAccepted(const json& server, const std::string& user, const std::string& password) {
  auto users = server.find("users");
  if (users == server.end()) return false;
  const json* pw = findNoCase(*users, user);
  return pw && pw->is_string() && pw->get<std::string>() == password;
}

// The tick at which a connected line with "drop_after_s" drops; -1 for none.
std::int64_t dropDueMs(const json& c) {
  // Example: drop_after_s 30 on a line connected at tick 2000 drops at 32000. Zero, a negative
  // value or a line not connected gives -1.
  std::int64_t after = intOr(c, "drop_after_s", 0);
  if (after <= 0 || intOr(c, "state", 0) != kRasConnected) return -1;
  return intOr(c, "connected_tick_ms", 0) + after * 1000;
}

// A line read back from an earlier run carries ticks of that run's clock, which
// mean nothing to this one: they are measured again from the wall-clock times
// beside them (the only clock the runs share).
void rebaseTicks(json& c, std::int64_t tickNow, std::int64_t wallNow) {
  // Example: tickNow 5000, wallNow 100000 and connected_at_ms 40000 give connected_tick_ms 5000 -
  // 60000 = -55000, so elapsed time and drop deadlines carry over. A wall time in the future
  // clamps to tickNow.
  for (auto [wall, tick] : {std::pair{"connected_at_ms", "connected_tick_ms"},
                            std::pair{"disconnected_at_ms", "disconnected_tick_ms"}}) {
    if (c.contains(wall)) c[tick] = tickNow - std::max<std::int64_t>(0, wallNow - intOr(c, wall, wallNow));
  }
}

}  // namespace

SimRasApi::SimRasApi(SimMachine& machine, Scheduler& scheduler, DataProtection& protection)
    : machine_(machine), scheduler_(scheduler), protection_(protection) {
  json found;
  machine_.inspect([&](const json& doc) {
    auto ras = doc.find("ras");
    if (ras == doc.end() || !ras->is_object()) return;
    auto list = ras->find("connections");
    if (list != ras->end() && list->is_array()) found = *list;
  });
  if (found.empty()) return;
  const std::int64_t tickNow = scheduler_.nowMs();
  const std::int64_t wallNow = scheduler_.localTimeMs();
  json kept = json::array();
  // Only lines connected at start survive; connecting and dropped lines of the earlier run are
  // discarded, since nothing in this run schedules steps for them. Surviving lines are dropped
  // lazily by applyDrops once due.
  for (json c : found) {
    if (intOr(c, "state", 0) != kRasConnected) continue;
    rebaseTicks(c, tickNow, wallNow);
    kept.push_back(std::move(c));
  }
  // Skip the write when nothing changed, e.g. every line connected and none carrying wall-clock
  // times to rebase.
  if (kept == found) return;
  try {
    // A failed write is only logged; construction still succeeds.
    machine_.update([&](json& doc) { connections(doc) = kept; });
  } catch (const SimMachineError&) {
    logCurrentFailure("sim dialer: taking over the connections left from an earlier run");
  }
}

// Scheduled callbacks hold a weak_ptr to alive_ and check this flag, so steps and drops firing
// after destruction do nothing.
SimRasApi::~SimRasApi() { *alive_ = false; }

RasResult SimRasApi::setEntryProperties(const std::string& entry, const RasEntryProps& props) {
  if (entry.empty()) return RasResult::system(kRasErrorInvalidName);
  try {
    machine_.update([&](json& doc) {
      json& pb = phonebook(doc);
      json* existing = findNoCase(pb, entry);
      // A case-insensitive match keeps the stored spelling of the key; otherwise a new entry is
      // made under the name as given.
      json& target = existing ? *existing : pb[entry];
      json credentials = json::object();
      if (target.is_object()) {
        // The saved user and sealed password survive a properties rewrite, since propsToJson
        // writes neither.
        for (const char* k : {"user", "password_sealed"}) {
          if (target.contains(k)) credentials[k] = target[k];
        }
      }
      target = propsToJson(props);
      target.update(credentials);
    });
  } catch (const SimMachineError&) {
    return RasResult::storageFailed();
  }
  return RasResult::success();
}

RasResult SimRasApi::getEntryProperties(const std::string& entry, RasEntryProps& out) {
  RasResult rc = RasResult::system(kRasErrorCannotFindEntry);
  machine_.inspect([&](const json& doc) {
    if (const json* e = findEntry(doc, entry)) {
      out = propsFromJson(*e);
      rc = RasResult::success();
    }
  });
  return rc;
}

RasResult SimRasApi::setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) {
  // The password is sealed before the document is touched, so a sealing failure reports
  // storageFailed without writing.
  auto sealed = protection_.protect(password);
  if (!sealed) return RasResult::storageFailed();
  RasResult rc = RasResult::system(kRasErrorCannotFindEntry);
  try {
    machine_.update([&](json& doc) {
      json* e = findNoCase(phonebook(doc), entry);
      // An entry that is missing or not an object leaves rc at CannotFindEntry.
      if (!e || !e->is_object()) return;
      (*e)["user"] = user;
      (*e)["password_sealed"] = toBase64(*sealed);
      rc = RasResult::success();
    });
  } catch (const SimMachineError&) {
    return RasResult::storageFailed();
  }
  return rc;
}

RasResult SimRasApi::getEntryDialParams(const std::string& entry, RasDialParams& out) {
  RasResult rc = RasResult::system(kRasErrorCannotFindEntry);
  std::string sealed;
  machine_.inspect([&](const json& doc) {
    const json* e = findEntry(doc, entry);
    if (!e) return;
    out = RasDialParams{};
    // entryName echoes the caller's spelling, not the stored key's.
    out.entryName = entry;
    out.userName = stringOr(*e, "user", "");
    sealed = stringOr(*e, "password_sealed", "");
    rc = RasResult::success();
  });
  // Unsealing runs after inspect returns. Without a sealed password, out.password stays empty from
  // the reset above.
  if (rc.ok() && !sealed.empty()) {
    auto blob = fromBase64(sealed);
    auto clear = blob ? protection_.unprotect(*blob) : std::nullopt;
    out.password = clear.value_or("");  // a damaged stored password reads as none
  }
  return rc;
}

RasResult SimRasApi::dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) {
  handle = 0;
  // Steps are afterMs, state and error. These first three are scheduled for every dial that finds
  // its entry, even when no server answers.
  std::vector<Step> steps{{10, 0, 0}, {20, 1, 0}, {30, 2, 0}};
  RasResult rc;
  RasHandle h = 0;
  try {
    machine_.update([&](json& doc) {
      const json* entry = findEntry(doc, params.entryName);
      if (!entry) {
        rc = RasResult::system(kRasErrorCannotFindEntry);
        return;
      }
      RasEntryProps props = propsFromJson(*entry);
      // The caller's phone number and user name override the entry's only when non-empty.
      std::string phone = params.phoneNumber.empty() ? props.localPhoneNumber : params.phoneNumber;
      std::string user = params.userName.empty() ? stringOr(*entry, "user", "") : params.userName;

      json& ras = section(doc, "ras");
      // Handles count up from 1001 and are clamped to at least 1, so a real handle is never 0, the
      // value the caller's handle holds on failure.
      h = static_cast<RasHandle>(std::max<std::int64_t>(intOr(ras, "next_handle", 1001), 1));
      ras["next_handle"] = h + 1;

      json conn{{"handle", h},  {"entry", params.entryName}, {"phone", phone},
                {"user", user}, {"state", 0},                {"error", 0},
                {"device_name", props.deviceName}, {"remote_default_gateway", props.remoteDefaultGateway}};
      // The phone number is resolved like a host name. The first address, dotted, selects the
      // server by case-insensitive key in ras.servers.
      auto addrs = SimHostResolver::resolveIn(doc, phone);
      const json* server = nullptr;
      if (!addrs.empty()) {
        std::string dotted = hostOrderToDotted(addrs.front());
        conn["server"] = dotted;
        if (auto servers = ras.find("servers"); servers != ras.end()) server = findNoCase(*servers, dotted);
      }
      // The line is recorded before the outcome is known, so even an unanswered dial holds a
      // handle until hung up.
      connections(doc).push_back(conn);
      if (!server || !server->is_object()) return;  // nobody answers: stays connecting

      // Timing example: connect_ms 1500, the default, gives half 750, so later steps land at 750,
      // 751, 752, then 1125 for authentication and 1499, 1500 for the last two. Smaller values are
      // raised to 40.
      std::int64_t connectMs = std::max<std::int64_t>(intOr(*server, "connect_ms", 1500), 40);
      std::int64_t half = connectMs / 2;
      std::string protocol = chooseProtocol(props, *server);
      // Precedence: the server's own error wins over unreachability, a missing common protocol
      // overrides both, and the L2TP registry check runs only when nothing has failed yet.
      int failure = static_cast<int>(intOr(*server, "error", 0));
      // A server the routing table does not lead to never answers the device.
      if (!failure && !sim::reachable(doc, stringOr(conn, "server", ""))) failure = kRasErrorVpnUnreachable;
      if (protocol.empty()) failure = static_cast<int>(intOr(*server, "protocol_error", kRasErrorVpnUnreachable));
      // Setting ras.l2tp_needs_prohibit_ipsec to false switches the check off; it is on by
      // default.
      if (!failure && protocol == "l2tp" && boolOr(ras, "l2tp_needs_prohibit_ipsec", true)) {
        // L2TP without IPsec is accepted only with ProhibitIpSec = 1.
        RegValue v;
        RegResult r = SimRegistry::readFrom(doc, Hive::LocalMachine, kRasManParameters, "ProhibitIpSec", v);
        if (r != RegResult::Ok || v.type != RegType::Dword || v.dword != 1) failure = kRasErrorL2tpSecurity;
      }
      if (failure) {
        // A failure shows as state 2 with the error at the halfway mark; being the last step,
        // nothing follows it.
        steps.push_back({half, 2, failure});
        return;
      }
      steps.push_back({half, 3, 0});
      steps.push_back({half + 1, 4, 0});
      steps.push_back({half + 2, 5, 0});
      std::string password = params.password;
      if (!credentialsAccepted(*server, user, password)) {
        // Bad credentials fail at three quarters of connect_ms while in state 5, after the device
        // steps have run.
        steps.push_back({connectMs * 3 / 4, 5, kRasErrorAuthFailure});
        return;
      }
      steps.push_back({connectMs * 3 / 4, 14, 0});
      steps.push_back({connectMs - 1, 18, 0});
      steps.push_back({connectMs, kRasConnected, 0});
      // back() is the line pushed above; it now gains its projection and traffic settings, with
      // the server's values overriding the fallbacks.
      json& stored = connections(doc).back();
      stored["protocol"] = protocol;
      stored["client_ip"] = stringOr(*server, "client_ip", "172.16.200.2");
      stored["server_ip"] = stringOr(*server, "server_ip", "172.16.200.1");
      stored["tx_bytes_per_s"] = intOr(*server, "tx_bytes_per_s", 0);
      stored["rx_bytes_per_s"] = intOr(*server, "rx_bytes_per_s", 0);
      stored["drop_after_s"] = intOr(*server, "drop_after_s", 0);
    });
  } catch (const SimMachineError&) {
    return RasResult::storageFailed();
  }
  // A missing entry returns here before any step is scheduled, with the caller's handle still 0.
  if (!rc.ok()) return rc;
  handle = h;
  // Step times are offsets from this tick, so every step of one dial shares the same start.
  std::int64_t start = scheduler_.nowMs();
  std::weak_ptr<bool> alive = alive_;
  for (const Step& step : steps) {
    // The handle, step and notify are captured by value because the callback runs later on the
    // scheduler.
    scheduler_.schedule(start + step.afterMs, [this, alive, h, step, notify] {
      if (alive.expired() || !*alive.lock()) return;
      applyStep(h, step, notify);
    });
  }
  return RasResult::success();
}

void SimRasApi::applyStep(RasHandle handle, const Step& step, const RasNotify& notify) {
  bool live = false;
  std::int64_t dropAt = -1;
  try {
    machine_.update([&](json& doc) {
      json* c = findConnection(doc, handle);
      // A hung-up line is gone from the list and a failed one has a nonzero error, so neither
      // receives later steps or notifications.
      if (!c || intOr(*c, "error", 0) != 0) return;  // hung up or already failed
      live = true;
      (*c)["state"] = step.state;
      (*c)["error"] = step.error;
      // Reaching kRasConnected stamps both clocks, which statistics and rebaseTicks rely on, and
      // adds the VPN interface with the line's default-gateway choice, on unless stated otherwise.
      if (step.state == kRasConnected) {
        (*c)["connected_tick_ms"] = scheduler_.nowMs();
        (*c)["connected_at_ms"] = scheduler_.localTimeMs();
        dropAt = dropDueMs(*c);
        sim::addVpnInterface(doc, handle, stringOr(*c, "client_ip", ""), stringOr(*c, "server", ""),
                             stringOr(*c, "device_name", ""), boolOr(*c, "remote_default_gateway", true));
      }
    });
  } catch (const SimMachineError&) {
    logCurrentFailure("sim dialer: recording a dial step");
    return;
  }
  // No notification for a line that was not updated.
  if (!live) return;
  // A drop is scheduled only when the line just connected with drop_after_s set.
  if (dropAt >= 0) {
    std::weak_ptr<bool> alive = alive_;
    scheduler_.schedule(dropAt, [this, alive] {
      if (alive.expired() || !*alive.lock()) return;
      applyDrops();
    });
  }
  // notify runs after the update has finished, outside the document callback.
  if (notify) notify(handle, step.state, step.error);
}

void SimRasApi::applyDrops() {
  // A read pass comes first so the write happens only when some line is due.
  const std::int64_t now = scheduler_.nowMs();
  const std::int64_t wallNow = scheduler_.localTimeMs();
  bool due = false;
  machine_.inspect([&](const json& doc) {
    auto ras = doc.find("ras");
    if (ras == doc.end()) return;
    auto list = ras->find("connections");
    if (list == ras->end() || !list->is_array()) return;
    for (const auto& c : *list) {
      std::int64_t at = dropDueMs(c);
      if (at >= 0 && now >= at) due = true;
    }
  });
  if (!due) return;
  try {
    machine_.update([&](json& doc) {
      for (auto& c : connections(doc)) {
        std::int64_t at = dropDueMs(c);
        // The drop is stamped at its due tick, with the wall time moved back by the same lateness:
        // now 35000 and due 32000 give wallNow - 3000.
        if (at >= 0 && now >= at)
          sim::dropLine(doc, static_cast<std::uint32_t>(intOr(c, "handle", 0)), at, wallNow - (now - at));
      }
    });
  } catch (const SimMachineError&) {
    logCurrentFailure("sim dialer: dropping connections that are due");
  }
}

void SimRasApi::dropConnection(RasHandle handle) {
  try {
    // A manual drop stamped with the current clocks; dropLine leaves a line that is not connected
    // as it is.
    machine_.update([&](json& doc) { sim::dropLine(doc, handle, scheduler_.nowMs(), scheduler_.localTimeMs()); });
  } catch (const SimMachineError&) {
    logCurrentFailure("sim dialer: dropping a connection");
  }
}

RasResult SimRasApi::connectStatus(RasHandle handle, int& state, int& error) {
  // Due drops are applied first so the reported state is current.
  applyDrops();
  RasResult rc = RasResult::system(kRasErrorInvalidHandle);
  machine_.inspect([&](const json& doc) {
    const json* c = findConnection(doc, handle);
    if (!c) return;
    state = static_cast<int>(intOr(*c, "state", 0));
    error = static_cast<int>(intOr(*c, "error", 0));
    rc = RasResult::success();
  });
  return rc;
}

RasResult SimRasApi::projection(RasHandle handle, std::string& clientIp, std::string& serverIp) {
  applyDrops();
  RasResult rc = RasResult::system(kRasErrorInvalidHandle);
  machine_.inspect([&](const json& doc) {
    const json* c = findConnection(doc, handle);
    if (!c) return;
    // Any state but kRasConnected, including a dropped line, has no projection.
    if (intOr(*c, "state", 0) != kRasConnected) {
      rc = RasResult::system(kRasErrorProjectionNotComplete);
      return;
    }
    clientIp = stringOr(*c, "client_ip", "");
    serverIp = stringOr(*c, "server_ip", "");
    rc = RasResult::success();
  });
  return rc;
}

// waitMs is unused; whether a hang-up stalls is decided by the document, not by time.
RasResult SimRasApi::hangUp(RasHandle handle, int /*waitMs*/) {
  RasResult rc = RasResult::system(kRasErrorInvalidHandle);
  try {
    machine_.update([&](json& doc) {
      auto& list = connections(doc);
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (intOr(*it, "handle", 0) == static_cast<std::int64_t>(handle)) {
          // A server slow to end the connection: it outlasts the hang-up's wait.
          json& ras = doc["ras"];
          // Each unit of stalled_hang_ups makes one hang-up report stillUp and leave the line
          // listed; e.g. 2 means the third attempt succeeds.
          if (const std::int64_t stalled = intOr(ras, "stalled_hang_ups", 0); stalled > 0) {
            ras["stalled_hang_ups"] = stalled - 1;
            rc = RasResult::stillUp();
            return;
          }
          // Removal frees the handle and takes down the VPN interface. An unknown handle leaves rc
          // at InvalidHandle.
          list.erase(it);
          sim::removeVpnInterface(doc, handle);
          rc = RasResult::success();
          return;
        }
      }
    });
  } catch (const SimMachineError&) {
    return RasResult::storageFailed();
  }
  return rc;
}

// Counts every listed line, whether connecting, failed or dropped, since only hangUp removes
// lines.
std::size_t SimRasApi::handleCount() const {
  std::size_t n = 0;
  machine_.inspect([&](const json& doc) {
    auto ras = doc.find("ras");
    if (ras == doc.end() || !ras->is_object()) return;
    auto list = ras->find("connections");
    if (list != ras->end() && list->is_array()) n = list->size();
  });
  return n;
}

// Success means the name is non-empty and free; an existing entry, matched without case, gives
// AlreadyExists.
RasResult SimRasApi::validateEntryName(const std::string& entry) {
  if (entry.empty()) return RasResult::system(kRasErrorInvalidName);
  bool exists = false;
  machine_.inspect([&](const json& doc) { exists = findEntry(doc, entry) != nullptr; });
  return exists ? RasResult::system(kRasErrorAlreadyExists) : RasResult::success();
}

RasResult SimRasApi::enumConnections(std::vector<RasConnInfo>& out) {
  applyDrops();
  out.clear();
  machine_.inspect([&](const json& doc) {
    auto ras = doc.find("ras");
    if (ras == doc.end()) return;
    auto list = ras->find("connections");
    if (list == ras->end() || !list->is_array()) return;
    for (const auto& c : *list) {
      // Failed and dropped lines are left out; lines still connecting are listed.
      if (intOr(c, "error", 0) != 0 || intOr(c, "state", 0) == kRasDisconnected) continue;
      out.push_back({static_cast<RasHandle>(intOr(c, "handle", 0)), stringOr(c, "entry", "")});
    }
  });
  return RasResult::success();
}

RasResult SimRasApi::deleteEntry(const std::string& entry) {
  RasResult rc = RasResult::system(kRasErrorCannotFindEntry);
  try {
    machine_.update([&](json& doc) {
      json& pb = phonebook(doc);
      for (auto it = pb.begin(); it != pb.end(); ++it) {
        // Only the first case-insensitive match is removed.
        if (equalsNoCase(it.key(), entry)) {
          pb.erase(it);
          rc = RasResult::success();
          return;
        }
      }
    });
  } catch (const SimMachineError&) {
    return RasResult::storageFailed();
  }
  return rc;
}

RasResult SimRasApi::statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) {
  applyDrops();
  RasResult rc = RasResult::system(kRasErrorInvalidHandle);
  const std::int64_t now = scheduler_.nowMs();
  machine_.inspect([&](const json& doc) {
    const json* c = findConnection(doc, handle);
    if (!c) return;
    rc = RasResult::success();
    bytesXmited = bytesRcved = 0;
    // A line that never connected reports zero bytes with success.
    if (!c->contains("connected_tick_ms")) return;
    std::int64_t end = intOr(*c, "disconnected_tick_ms", now);
    // Elapsed time stops at disconnection. Example: connected at tick 1000, now 3500 and 4000
    // bytes per second give 2500 * 4000 / 1000 = 10000 bytes.
    std::int64_t elapsed = std::max<std::int64_t>(0, std::min(end, now) - intOr(*c, "connected_tick_ms", now));
    // The counters are 32-bit and wrap, as the system's do.
    bytesXmited = static_cast<std::uint32_t>(elapsed * intOr(*c, "tx_bytes_per_s", 0) / 1000);
    bytesRcved = static_cast<std::uint32_t>(elapsed * intOr(*c, "rx_bytes_per_s", 0) / 1000);
  });
  return rc;
}

namespace sim {

// Only a connected line drops. It stays listed as disconnected with both stop times until hung up;
// the result says whether anything changed.
bool dropLine(json& doc, std::uint32_t handle, std::int64_t tickMs, std::int64_t wallMs) {
  json* c = findConnection(doc, handle);
  if (!c || intOr(*c, "state", 0) != kRasConnected) return false;
  (*c)["state"] = kRasDisconnected;
  (*c)["disconnected_tick_ms"] = tickMs;
  (*c)["disconnected_at_ms"] = wallMs;
  removeVpnInterface(doc, handle);
  return true;
}

// Gives the handle and server address of connected lines only; connecting, failed and dropped
// lines are skipped.
std::vector<ConnectedLine> connectedLines(const json& doc) {
  std::vector<ConnectedLine> out;
  auto ras = doc.find("ras");
  if (ras == doc.end() || !ras->is_object()) return out;
  auto list = ras->find("connections");
  if (list == ras->end() || !list->is_array()) return out;
  for (const auto& c : *list) {
    if (intOr(c, "state", 0) != kRasConnected) continue;
    out.push_back({static_cast<std::uint32_t>(intOr(c, "handle", 0)), stringOr(c, "server", "")});
  }
  return out;
}

}  // namespace sim

std::string SimRasApi::statusText(int code) {
  // Built once on first call and shared by later calls.
  static const std::map<int, std::string> texts{
      {0, "Opening port"},
      {1, "Port opened"},
      {2, "Connecting device"},
      {3, "Device connected"},
      {4, "All devices connected"},
      {5, "Verifying username and password"},
      {14, "Authenticated"},
      {18, "Registering your computer on the network"},
      {kRasConnected, "Connected/Online"},
      {kRasDisconnected, "Disconnected"},
      {600, "An operation is pending."},
      {601, "The port handle is invalid."},
      {602, "The port is already open."},
      {619, "A connection to the remote computer could not be established, so the port used for this connection was closed."},
      {623, "The system could not find the phone book entry for this connection."},
      {624, "The system could not update the phone book file."},
      {628, "The connection was terminated by the remote computer before it could be completed."},
      {629, "The connection was closed by the remote computer."},
      {633, "The modem or other connecting device is already in use or is not configured properly."},
      {678, "The remote computer did not respond."},
      {691, "Access was denied because the username and/or password was invalid on the domain."},
      {718, "The connection was terminated because the remote computer did not respond in a timely manner."},
      {720, "A connection to the remote computer could not be completed. You might need to adjust the protocols on this computer."},
      {721, "The remote computer did not respond."},
      {734, "The PPP link control protocol was terminated."},
      {769, "The specified destination is not reachable."},
      {789, "The L2TP connection attempt failed because the security layer encountered a processing error during initial negotiations with the remote computer."},
      {800, "Unable to establish the VPN connection. The VPN server may be unreachable, or security parameters may not be configured properly for this connection."},
      {807, "The network connection between your computer and the VPN server was interrupted."},
      {809, "The network connection between your computer and the VPN server could not be established because the remote server is not responding."},
  };
  // Any code not in the table reads as, e.g., "RAS error 650.".
  auto it = texts.find(code);
  if (it != texts.end()) return it->second;
  return "RAS error " + std::to_string(code) + ".";
}

}  // namespace zq
