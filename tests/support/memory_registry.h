#pragma once
// Registry keys and values in memory, for tests that need no simulated
// machine. Paths are compared case-insensitively, as Windows does; a fresh
// registry holds the two roots every Windows machine has.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace zq {

class MemoryRegistry : public Registry {
 public:
  MemoryRegistry() {
    createKey(Hive::LocalMachine, "SOFTWARE");
    createKey(Hive::CurrentUser, "Software");
  }

  // When set, every call fails as a key the user may not open does.
  bool failAll = false;

  RegResult openKey(Hive h, const std::string& p, bool) override {
    if (failAll) return RegResult::AccessDenied;
    return keys.count(norm(h, p)) ? RegResult::Ok : RegResult::NotFound;
  }
  RegResult createKey(Hive h, const std::string& p) override {
    if (failAll) return RegResult::AccessDenied;
    keys[norm(h, p)];
    return RegResult::Ok;
  }
  RegResult createAdminOnlyKey(Hive h, const std::string& p) override {
    const RegResult rc = createKey(h, p);
    if (rc == RegResult::Ok) adminOnlyKeys.insert(norm(h, p));
    return rc;
  }
  RegResult readValue(Hive h, const std::string& p, const std::string& n, RegValue& out) override {
    if (failAll) return RegResult::AccessDenied;
    const RegValue* v = value(h, p, n);
    if (!v) return RegResult::NotFound;
    out = *v;
    return RegResult::Ok;
  }
  RegResult writeValue(Hive h, const std::string& p, const std::string& n, const RegValue& v) override {
    if (failAll) return RegResult::AccessDenied;
    auto k = keys.find(norm(h, p));
    if (k == keys.end()) return RegResult::NotFound;
    k->second[n] = v;
    return RegResult::Ok;
  }
  RegResult deleteValue(Hive h, const std::string& p, const std::string& n) override {
    if (failAll) return RegResult::AccessDenied;
    auto k = keys.find(norm(h, p));
    return k != keys.end() && k->second.erase(n) ? RegResult::Ok : RegResult::NotFound;
  }
  RegResult listSubKeys(Hive, const std::string&, std::vector<std::string>&) override {
    return failAll ? RegResult::AccessDenied : RegResult::Ok;
  }

  const RegValue* value(Hive h, const std::string& p, const std::string& n) const {
    auto k = keys.find(norm(h, p));
    if (k == keys.end()) return nullptr;
    auto v = k->second.find(n);
    return v == k->second.end() ? nullptr : &v->second;
  }
  std::size_t valueCount() const {
    std::size_t n = 0;
    for (const auto& [_, values] : keys) n += values.size();
    return n;
  }
  // Stores a value under the program's machine key, the way closing the main window does.
  void remember(const std::string& name, const std::string& text) {
    keys[norm(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient")][name] = RegValue::string(text);
  }

  static std::string norm(Hive h, std::string p) {
    while (!p.empty() && p.front() == '\\') p.erase(0, 1);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return (h == Hive::LocalMachine ? "HKLM\\" : "HKCU\\") + p;
  }
  std::map<std::string, std::map<std::string, RegValue>> keys;  // normalised key path -> values
  std::set<std::string> adminOnlyKeys;                           // given the administrators-only access list
};

}  // namespace zq
