/*
 * Keeps global atoms and hotkey registrations in the simulated machine document. Atoms are
 * reference-counted entries keyed by name and found case-insensitively. Hotkeys are rows of id,
 * modifiers and key; press looks a key up and posts its id to the scheduler, which hands it to the
 * handler. The handler lives in a shared_ptr that posted tasks hold only weakly, so a task that
 * runs after this object is gone calls nothing.
 */
#include "platform/sim/sim_hotkeys.h"

#include "platform/diag_log.h"

#include <set>

#include "platform/sim/sim_json.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

std::uint16_t SimGlobalAtoms::addAtom(const std::string& name) {
  // Empty names and names over 255 bytes get 0, the failure value.
  if (name.empty() || name.size() > 255) return 0;
  std::uint16_t value = 0;
  try {
    machine_.update([&](json& doc) {
      json& atoms = section(doc, "atoms");
      if (json* a = findNoCase(atoms, name)) {
        (*a)["refs"] = intOr(*a, "refs", 1) + 1;
        value = static_cast<std::uint16_t>(intOr(*a, "value", 0));
        return;
      }
      std::set<std::int64_t> used;
      for (auto& [n, a] : atoms.items()) used.insert(intOr(a, "value", 0));
      // A new name takes the lowest value from 0xC000 to 0xFFFF that no entry uses. Example: with
      // 0xC000 and 0xC002 in use, it gets 0xC001. If every value is taken, value stays 0.
      for (std::int64_t v = 0xC000; v <= 0xFFFF; ++v) {
        if (!used.count(v)) {
          // Stored under the caller's spelling; findNoCase still finds it under any case.
          atoms[name] = json{{"value", v}, {"refs", 1}};
          value = static_cast<std::uint16_t>(v);
          return;
        }
      }
    });
  } catch (const SimMachineError&) {
    return 0;
  }
  return value;
}

std::uint16_t SimGlobalAtoms::findAtom(const std::string& name) {
  std::uint16_t value = 0;
  machine_.inspect([&](const json& doc) {
    auto atoms = doc.find("atoms");
    if (atoms == doc.end()) return;
    if (const json* a = findNoCase(*atoms, name)) value = static_cast<std::uint16_t>(intOr(*a, "value", 0));
  });
  return value;
}

bool SimGlobalAtoms::deleteAtom(std::uint16_t atom) {
  bool found = false;
  try {
    machine_.update([&](json& doc) {
      json& atoms = section(doc, "atoms");
      for (auto it = atoms.begin(); it != atoms.end(); ++it) {
        // Matches by value, not by name, and touches only the first matching entry.
        if (intOr(*it, "value", 0) != atom) continue;
        found = true;
        std::int64_t refs = intOr(*it, "refs", 1) - 1;
        // The entry is erased when its last reference goes; refs 2 drops to 1 and the entry stays.
        if (refs <= 0) {
          atoms.erase(it);
        } else {
          (*it)["refs"] = refs;
        }
        return;
      }
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return found;
}

SimHotKeys::SimHotKeys(SimMachine& machine, Scheduler& scheduler) : machine_(machine), scheduler_(scheduler) {
  // Registrations already in the document belong to an earlier run, so they are cleared. A failed
  // clear is only logged, and construction goes on.
  bool stale = false;
  machine_.inspect([&](const json& doc) {
    auto h = doc.find("hotkeys");
    stale = h != doc.end() && !h->empty();
  });
  if (stale) {
    try {
      machine_.update([](json& doc) { doc["hotkeys"] = json::array(); });
    } catch (const SimMachineError&) {
      logCurrentFailure("sim hotkeys: forgetting keys left from an earlier run");
    }
  }
}

SimHotKeys::~SimHotKeys() { *handler_ = nullptr; }

bool SimHotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) {
  bool ok = false;
  try {
    machine_.update([&](json& doc) {
      for (const auto& t : arraySection(doc, "hotkeys_taken")) {
        // A key held by another program refuses the registration whatever the modifiers.
        if (t.is_number() && t.get<std::int64_t>() == vk) return;
      }
      json& mine = arraySection(doc, "hotkeys");
      for (const auto& h : mine) {
        if (intOr(h, "id", -1) == id) return;  // id already used by this window
        // The same key and modifiers under a second id are refused as well.
        if (intOr(h, "vk", -1) == vk && intOr(h, "modifiers", -1) == modifiers) return;
      }
      mine.push_back(json{{"id", id}, {"modifiers", modifiers}, {"vk", vk}});
      ok = true;
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return ok;
}

bool SimHotKeys::unregisterHotKey(int id) {
  bool found = false;
  try {
    machine_.update([&](json& doc) {
      json& mine = arraySection(doc, "hotkeys");
      for (auto it = mine.begin(); it != mine.end(); ++it) {
        if (intOr(*it, "id", -1) == id) {
          mine.erase(it);
          found = true;
          return;
        }
      }
    });
  } catch (const SimMachineError&) {
    return false;
  }
  return found;
}

void SimHotKeys::setHandler(std::function<void(int id)> handler) { *handler_ = std::move(handler); }

bool SimHotKeys::press(std::uint32_t vk, std::uint32_t modifiers) {
  int id = -1;
  machine_.inspect([&](const json& doc) {
    auto mine = doc.find("hotkeys");
    if (mine == doc.end() || !mine->is_array()) return;
    for (const auto& h : *mine) {
      // A row without "modifiers" matches only an unmodified press; the first matching row wins.
      if (intOr(h, "vk", -1) == vk && intOr(h, "modifiers", 0) == modifiers) {
        id = static_cast<int>(intOr(h, "id", -1));
        return;
      }
    }
  });
  if (id < 0) return false;
  // The id reaches the handler later, on the scheduler, not inside press. The weak reference lets
  // a task that runs after this object is destroyed find nothing and skip the call.
  std::weak_ptr<std::function<void(int)>> handler = handler_;
  scheduler_.post([handler, id] {
    auto h = handler.lock();
    // With no handler set, the press is dropped, even though press already returned true.
    if (h && *h) (*h)(id);
  });
  return true;
}

}  // namespace zq
