/*
 * Stores clipboard text and opened URLs in the simulated machine document. Each write goes through
 * update, and the method returns false when that throws SimMachineError.
 */
#include "platform/sim/sim_desktop.h"

#include "platform/sim/sim_json.h"

namespace zq {

bool SimClipboard::setText(const std::string& utf8) {
  try {
    machine_.update([&](nlohmann::json& doc) { doc["clipboard"] = utf8; });
  } catch (const SimMachineError&) {
    return false;
  }
  return true;
}

bool SimUrlOpener::open(const std::string& url) {
  if (url.empty()) return false;
  bool shell = true;
  // A document without "shell_running" counts as having a running shell.
  machine_.inspect([&](const nlohmann::json& doc) { shell = sim::boolOr(doc, "shell_running", true); });
  if (!shell) return false;  // no desktop shell to open it with the user's rights
  try {
    machine_.update([&](nlohmann::json& doc) { sim::arraySection(doc, "opened_urls").push_back(url); });
  } catch (const SimMachineError&) {
    return false;
  }
  return true;
}

}  // namespace zq
