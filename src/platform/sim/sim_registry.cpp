/*
 * Keeps the simulated registry in the document's "registry" section, where each key has an entry
 * under its full name, and a key with no entry still exists while a deeper key has it as a prefix.
 * Each public method builds the name with fullKeyName and reads through machine_.inspect. Changes
 * go through a separate machine_.update, and a SimMachineError from it becomes Failed. check
 * settles existence, "denied" and "read_only" before any write, and parseValue and toJson convert
 * between the stored JSON and RegValue.
 */
#include "platform/sim/sim_registry.h"

#include <set>

#include "platform/sim/sim_json.h"

namespace zq {

using nlohmann::json;
using namespace zq::sim;

namespace {

// Turns slashes into backslashes and drops leading, doubled and trailing separators, so
// "/Software//X/" becomes "Software\X"; a path of only separators becomes empty, which fullKeyName
// treats as the hive root.
std::string normalisePath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;  // leading or doubled
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// True only for keys strictly below the parent; parentLower must already be lower-case, and the
// separator test keeps "hkcu\softwarex" from counting as under "hkcu\software".
bool isUnder(const std::string& key, const std::string& parentLower) {
  std::string k = lower(key);
  return k.size() > parentLower.size() + 1 && k.compare(0, parentLower.size(), parentLower) == 0 &&
         k[parentLower.size()] == '\\';
}

// The key's own entry, or null when it has none (it may still exist as the
// parent of another key).
const json* keyEntry(const json& doc, const std::string& full) {
  auto it = doc.find("registry");
  if (it == doc.end()) return nullptr;
  return findNoCase(*it, full);
}

bool keyExists(const json& doc, const std::string& full) {
  // Besides a hive root, a key exists when it has its own entry or prefixes any stored key, so
  // "HKLM\A" exists when only "HKLM\A\B" is stored.
  if (full.find('\\') == std::string::npos) return true;  // a hive root
  if (keyEntry(doc, full)) return true;
  auto it = doc.find("registry");
  if (it == doc.end() || !it->is_object()) return false;
  std::string l = lower(full);
  for (auto k = it->begin(); k != it->end(); ++k) {
    if (isUnder(k.key(), l)) return true;
  }
  return false;
}

enum class Access { Read, Write };

// NotFound, AccessDenied or Ok for an access to an existing or missing key.
RegResult check(const json& doc, const std::string& full, Access access) {
  if (!keyExists(doc, full)) return RegResult::NotFound;
  // A key known only as a prefix has no flags and allows both reads and writes; "denied" refuses
  // both, "read_only" only writes.
  const json* entry = keyEntry(doc, full);
  if (entry) {
    if (boolOr(*entry, "denied", false)) return RegResult::AccessDenied;
    if (access == Access::Write && boolOr(*entry, "read_only", false)) return RegResult::AccessDenied;
  }
  return RegResult::Ok;
}

json& ensureEntry(json& doc, const std::string& full) {
  json& reg = section(doc, "registry");
  // Matching regardless of case reuses an existing spelling; a non-object entry is reset to an
  // empty object, and a new entry takes the caller's spelling.
  if (json* e = findNoCase(reg, full)) {
    if (!e->is_object()) *e = json::object();
    return *e;
  }
  json& e = reg[full];
  e = json::object();
  return e;
}

// Accepts a bare string or integer as well as the {"type","data"} form. Integers keep their low 32
// bits, so -1 reads as 0xFFFFFFFF. A string type with no string data reads as empty, and a dword
// needs integer data. A binary prefers "base64" over hex "data", and with neither it has zero
// bytes. Any other shape or bad payload gives nullopt, which readFrom reports as Failed.
std::optional<RegValue> parseValue(const json& v) {
  if (v.is_string()) return RegValue::string(v.get<std::string>());
  if (v.is_number_unsigned()) return RegValue::number(static_cast<std::uint32_t>(v.get<std::uint64_t>()));
  if (v.is_number_integer()) return RegValue::number(static_cast<std::uint32_t>(v.get<std::int64_t>()));
  if (!v.is_object()) return std::nullopt;
  std::string type = lower(stringOr(v, "type", ""));
  auto data = v.find("data");
  if (type == "string" || type == "sz" || type == "expand_sz") {
    if (data == v.end() || !data->is_string()) return RegValue::string("");
    return RegValue::string(data->get<std::string>());
  }
  if (type == "dword") {
    if (data != v.end() && data->is_number_integer())
      return RegValue::number(static_cast<std::uint32_t>(data->get<std::int64_t>()));
    return std::nullopt;
  }
  if (type == "binary") {
    if (auto b64 = v.find("base64"); b64 != v.end() && b64->is_string()) {
      if (auto bytes = fromBase64(b64->get<std::string>())) return RegValue::binary(*bytes);
      return std::nullopt;
    }
    if (data == v.end()) return RegValue::binary({});
    if (data->is_string()) {
      if (auto bytes = fromHex(data->get<std::string>())) return RegValue::binary(*bytes);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Always writes the object form, binary as hex text, which parseValue reads back unchanged.
json toJson(const RegValue& value) {
  switch (value.type) {
    case RegType::String: return json{{"type", "string"}, {"data", value.str}};
    case RegType::Dword: return json{{"type", "dword"}, {"data", value.dword}};
    case RegType::Binary: return json{{"type", "binary"}, {"data", toHex(value.bin)}};
  }
  return json();
}

}  // namespace

std::string SimRegistry::fullKeyName(const json& doc, Hive hive, const std::string& path) {
  std::string root = "HKLM";
  if (hive == Hive::CurrentUser) {
    const std::string user = stringOr(doc, "current_user", "");
    root = user.empty() ? "HKCU" : "HKU\\" + user;
  }
  std::string p = normalisePath(path);
  return p.empty() ? root : root + "\\" + p;
}

RegResult SimRegistry::openKey(Hive hive, const std::string& path, bool writable) {
  RegResult r = RegResult::Failed;
  machine_.inspect([&](const json& doc) {
    r = check(doc, fullKeyName(doc, hive, path), writable ? Access::Write : Access::Read);
  });
  return r;
}

RegResult SimRegistry::createKey(Hive hive, const std::string& path) {
  std::string full;
  RegResult r = RegResult::Ok;
  machine_.inspect([&](const json& doc) {
    full = fullKeyName(doc, hive, path);
    // Creating under a denied key is refused, as is opening a denied key.
    std::string prefix;
    // Checks every prefix from the hive root to the key itself: a denied ancestor refuses the
    // create, while "read_only" counts only on the key being created.
    std::size_t pos = 0;
    while (pos != std::string::npos) {
      pos = full.find('\\', pos + 1);
      prefix = full.substr(0, pos);
      if (const json* e = keyEntry(doc, prefix)) {
        if (boolOr(*e, "denied", false) || (prefix == full && boolOr(*e, "read_only", false))) {
          r = RegResult::AccessDenied;
          return;
        }
      }
    }
  });
  if (r != RegResult::Ok) return r;
  bool exists = false;
  machine_.inspect([&](const json& doc) { exists = keyEntry(doc, full) != nullptr; });
  // An existing own entry is left as it is, so creating a key twice succeeds without writing.
  if (exists) return RegResult::Ok;
  try {
    machine_.update([&](json& doc) {
      // Starts at the first separator, so the root never gets an entry; with nothing stored,
      // "HKLM\A\B" adds entries for both "HKLM\A" and "HKLM\A\B", each with empty values.
      std::size_t pos = full.find('\\');
      while (pos != std::string::npos) {
        std::size_t next = full.find('\\', pos + 1);
        std::string prefix = full.substr(0, next);
        if (!keyEntry(doc, prefix)) ensureEntry(doc, prefix)["values"] = json::object();
        pos = next;
      }
    });
  } catch (const SimMachineError&) {
    return RegResult::Failed;
  }
  return RegResult::Ok;
}

RegResult SimRegistry::createAdminOnlyKey(Hive hive, const std::string& path) {
  const RegResult r = createKey(hive, path);
  if (r != RegResult::Ok) return r;
  try {
    // Only records the flag; no check in this file reads "admin_only".
    machine_.update([&](json& doc) { ensureEntry(doc, fullKeyName(doc, hive, path))["admin_only"] = true; });
  } catch (const SimMachineError&) {
    return RegResult::Failed;
  }
  return RegResult::Ok;
}

RegResult SimRegistry::readFrom(const json& doc, Hive hive, const std::string& path, const std::string& name,
                                RegValue& out) {
  std::string full = fullKeyName(doc, hive, path);
  RegResult r = check(doc, full, Access::Read);
  if (r != RegResult::Ok) return r;
  const json* entry = keyEntry(doc, full);
  // A key known only as a prefix holds no values, so every name is NotFound there.
  if (!entry) return RegResult::NotFound;
  auto values = entry->find("values");
  if (values == entry->end()) return RegResult::NotFound;
  const json* v = findNoCase(*values, name);
  if (!v) return RegResult::NotFound;
  auto parsed = parseValue(*v);
  if (!parsed) return RegResult::Failed;
  out = std::move(*parsed);
  return RegResult::Ok;
}

RegResult SimRegistry::readValue(Hive hive, const std::string& path, const std::string& name, RegValue& out) {
  RegResult r = RegResult::Failed;
  machine_.inspect([&](const json& doc) { r = readFrom(doc, hive, path, name, out); });
  return r;
}

RegResult SimRegistry::writeValue(Hive hive, const std::string& path, const std::string& name,
                                  const RegValue& value) {
  std::string full;
  RegResult r = RegResult::Failed;
  machine_.inspect([&](const json& doc) {
    full = fullKeyName(doc, hive, path);
    r = check(doc, full, Access::Write);
  });
  // A missing key answers NotFound, so writing never creates a key, though a key known only as a
  // prefix gets its own entry here.
  if (r != RegResult::Ok) return r;
  try {
    machine_.update([&](json& doc) {
      json& values = ensureEntry(doc, full)["values"];
      // A "values" member that is not an object is replaced, losing what it held.
      if (!values.is_object()) values = json::object();
      if (json* existing = findNoCase(values, name)) {
        *existing = toJson(value);  // keeps the name's first spelling, as Windows does
      } else {
        values[name] = toJson(value);
      }
    });
  } catch (const SimMachineError&) {
    return RegResult::Failed;
  }
  return RegResult::Ok;
}

RegResult SimRegistry::deleteValue(Hive hive, const std::string& path, const std::string& name) {
  std::string full;
  RegResult r = RegResult::Failed;
  bool present = false;
  machine_.inspect([&](const json& doc) {
    full = fullKeyName(doc, hive, path);
    r = check(doc, full, Access::Write);
    if (const json* e = keyEntry(doc, full)) {
      auto values = e->find("values");
      present = values != e->end() && findNoCase(*values, name) != nullptr;
    }
  });
  if (r != RegResult::Ok) return r;
  // An access refusal is returned before an absent name is reported.
  if (!present) return RegResult::NotFound;
  try {
    machine_.update([&](json& doc) {
      json& values = ensureEntry(doc, full)["values"];
      for (auto it = values.begin(); it != values.end(); ++it) {
        if (equalsNoCase(it.key(), name)) {
          values.erase(it);
          break;
        }
      }
    });
  } catch (const SimMachineError&) {
    return RegResult::Failed;
  }
  return RegResult::Ok;
}

RegResult SimRegistry::listSubKeys(Hive hive, const std::string& path, std::vector<std::string>& out) {
  std::string full;
  RegResult r = RegResult::Failed;
  // Cleared first, so every failure returns an empty list.
  out.clear();
  machine_.inspect([&](const json& doc) {
    full = fullKeyName(doc, hive, path);
    r = check(doc, full, Access::Read);
    if (r != RegResult::Ok) return;
    auto reg = doc.find("registry");
    if (reg == doc.end() || !reg->is_object()) return;
    std::string l = lower(full);
    std::set<std::string> seen;
    for (auto k = reg->begin(); k != reg->end(); ++k) {
      if (!isUnder(k.key(), l)) continue;
      // Each stored key below adds its first component, so children known only as prefixes are
      // listed too; "HKLM\A\B" and "HKLM\a\C" under "HKLM" give one child, in the spelling met
      // first.
      std::string rest = k.key().substr(full.size() + 1);
      std::string child = rest.substr(0, rest.find('\\'));
      if (seen.insert(lower(child)).second) out.push_back(child);
    }
  });
  return r;
}

}  // namespace zq
