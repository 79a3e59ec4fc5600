#pragma once
// A tiny check runner for the Windows backend's checks run under Wine or on
// Windows (no gtest build for mingw is at hand): CHECK records and goes on,
// main prints "N passed, M failed" and exits non-zero on a failure.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zq::wincheck {

struct Counters {
  int passed = 0;
  int failed = 0;
};

inline Counters& counters() {
  static Counters c;
  return c;
}

inline void record(bool ok, const char* expr, const char* file, int line, const std::string& note = {}) {
  if (ok) {
    ++counters().passed;
    return;
  }
  ++counters().failed;
  std::printf("FAILED %s:%d: %s%s%s\n", file, line, expr, note.empty() ? "" : "  -- ", note.c_str());
}

// Wine leaves a few calls unimplemented; checks of those report instead of failing there.
inline bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

struct Group {
  const char* name;
  std::function<void()> run;
};

inline std::vector<Group>& groups() {
  static std::vector<Group> all;
  return all;
}

struct Register {
  Register(const char* name, std::function<void()> run) { groups().push_back({name, std::move(run)}); }
};

}  // namespace zq::wincheck

#define CHECK(expr) ::zq::wincheck::record(static_cast<bool>(expr), #expr, __FILE__, __LINE__)
#define CHECK_NOTE(expr, note) ::zq::wincheck::record(static_cast<bool>(expr), #expr, __FILE__, __LINE__, note)
#define CHECK_GROUP_CAT2(a, b) a##b
#define CHECK_GROUP_CAT(a, b) CHECK_GROUP_CAT2(a, b)
// Unique per use, also when several check files are compiled as one unit.
#define CHECK_GROUP(name) CHECK_GROUP_NUMBERED(name, __COUNTER__)
#define CHECK_GROUP_NUMBERED(name, n)                                                            \
  static void CHECK_GROUP_CAT(checkGroup_, n)();                                                 \
  static ::zq::wincheck::Register CHECK_GROUP_CAT(checkRegister_, n)(name, &CHECK_GROUP_CAT(checkGroup_, n)); \
  static void CHECK_GROUP_CAT(checkGroup_, n)()
