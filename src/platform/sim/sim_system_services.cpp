/*
 * Simulates the service control manager and the process list on the document's "services" and
 * "processes" sections. SimServiceControl needs connectManager before openService, and openService
 * before startService, which acts on the name kept in current_. SimProcessControl's
 * debugPrivilege_ decides whether processes marked "system" can be read or ended. Reads go through
 * inspect and changes through update.
 */
#include "platform/sim/sim_system_services.h"

#include "platform/sim/sim_json.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

namespace {

const json* findProcess(const json& doc, std::uint32_t pid) {
  auto list = doc.find("processes");
  if (list == doc.end() || !list->is_array()) return nullptr;
  for (const auto& p : *list) {
    // A process without "pid" reads as -1 and never matches.
    if (intOr(p, "pid", -1) == static_cast<std::int64_t>(pid)) return &p;
  }
  return nullptr;
}

}  // namespace

int SimServiceControl::connectManager() {
  bool denied = false;
  machine_.inspect([&](const json& doc) { denied = boolOr(doc, "scm_denied", false); });
  // A refusal leaves connected_ as it was.
  if (denied) return kAccessDenied;
  connected_ = true;
  return 0;
}

int SimServiceControl::openService(const std::string& name) {
  // Cleared first, so after a failed open startService answers 6.
  current_.reset();
  if (!connected_) return 6;  // ERROR_INVALID_HANDLE: no manager handle
  bool found = false;
  std::string stored;
  machine_.inspect([&](const json& doc) {
    auto services = doc.find("services");
    if (services == doc.end() || !services->is_object()) return;  // a hand-edited file may hold anything
    for (auto it = services->begin(); it != services->end(); ++it) {
      if (equalsNoCase(it.key(), name)) {
        found = true;
        // Keeps the stored spelling so startService updates that entry instead of adding one in
        // the caller's case.
        stored = it.key();
        return;
      }
    }
  });
  if (!found) return kServiceDoesNotExist;
  current_ = stored;
  return 0;
}

int SimServiceControl::startService() {
  if (!current_) return 6;
  int rc = 0;
  try {
    machine_.update([&](json& doc) {
      json& s = section(doc, "services")[*current_];
      // A service without "state" counts as stopped; starting a running one changes nothing and
      // returns 1056.
      if (stringOr(s, "state", "stopped") == "running") {
        rc = kServiceAlreadyRunning;
        return;
      }
      s["state"] = "running";
      s["start_count"] = intOr(s, "start_count", 0) + 1;
    });
  } catch (const SimMachineError&) {
    return 1;
  }
  return rc;
}

std::vector<ProcessEntry> SimProcessControl::snapshot() {
  std::vector<ProcessEntry> out;
  machine_.inspect([&](const json& doc) {
    auto list = doc.find("processes");
    if (list == doc.end() || !list->is_array()) return;
    for (const auto& p : *list) {
      out.push_back({static_cast<std::uint32_t>(intOr(p, "pid", 0)), stringOr(p, "exe", "")});
    }
  });
  return out;
}

std::optional<std::string> SimProcessControl::commandLine(std::uint32_t pid) {
  std::optional<std::string> out;
  machine_.inspect([&](const json& doc) {
    const json* p = findProcess(doc, pid);
    if (!p) return;
    if (boolOr(*p, "system", false) && !debugPrivilege_) return;
    // A process without "command_line" gives an empty string, not nullopt.
    out = stringOr(*p, "command_line", "");
  });
  return out;
}

bool SimProcessControl::terminate(std::uint32_t pid) {
  bool allowed = false;
  machine_.inspect([&](const json& doc) {
    const json* p = findProcess(doc, pid);
    allowed = p && (!boolOr(*p, "system", false) || debugPrivilege_);
  });
  if (!allowed) return false;
  try {
    machine_.update([&](json& doc) {
      json& list = arraySection(doc, "processes");
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (intOr(*it, "pid", -1) == static_cast<std::int64_t>(pid)) {
          list.erase(it);
          break;
        }
      }
      // Besides removing the first process with this pid, stops every service whose "host_pid" is
      // that pid and appends the pid to "terminated_pids".
      json& services = section(doc, "services");
      for (auto& [name, s] : services.items()) {
        if (intOr(s, "host_pid", -1) == static_cast<std::int64_t>(pid)) s["state"] = "stopped";
      }
      arraySection(doc, "terminated_pids").push_back(pid);
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return true;
}

bool SimProcessControl::enableDebugPrivilege() {
  bool available = true;
  machine_.inspect([&](const json& doc) { available = boolOr(doc, "debug_privilege_available", true); });
  // Set from the machine on each call, so a later call that finds it unavailable clears an earlier
  // grant.
  debugPrivilege_ = available;
  return available;
}

}  // namespace zq
