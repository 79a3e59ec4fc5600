#pragma once
// Small in-memory stand-ins for the seams the catalogue logic uses, and a
// fixture that builds an AppContext over them with virtual time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app_context.h"
#include "platform/virtual_scheduler.h"

namespace zq::test {

class MemoryRegistry : public Registry {
 public:
  MemoryRegistry() { keys_[key(Hive::LocalMachine, "SOFTWARE")]; }
  bool failAll = false;

  RegResult openKey(Hive h, const std::string& p, bool) override {
    if (failAll) return RegResult::AccessDenied;
    return keys_.count(key(h, p)) ? RegResult::Ok : RegResult::NotFound;
  }
  RegResult createKey(Hive h, const std::string& p) override {
    if (failAll) return RegResult::AccessDenied;
    keys_[key(h, p)];
    return RegResult::Ok;
  }
  RegResult readValue(Hive h, const std::string& p, const std::string& n, RegValue& out) override {
    if (failAll) return RegResult::AccessDenied;
    auto k = keys_.find(key(h, p));
    if (k == keys_.end()) return RegResult::NotFound;
    auto v = k->second.find(n);
    if (v == k->second.end()) return RegResult::NotFound;
    out = v->second;
    return RegResult::Ok;
  }
  RegResult writeValue(Hive h, const std::string& p, const std::string& n, const RegValue& v) override {
    auto k = keys_.find(key(h, p));
    if (failAll || k == keys_.end()) return RegResult::Failed;
    k->second[n] = v;
    return RegResult::Ok;
  }
  RegResult deleteValue(Hive, const std::string&, const std::string&) override { return RegResult::Failed; }
  RegResult listSubKeys(Hive, const std::string&, std::vector<std::string>&) override { return RegResult::Failed; }

  // Stores a machine-key value the way the close of the main window does.
  void remember(const std::string& name, const std::string& value) {
    keys_[key(Hive::LocalMachine, "SOFTWARE\\zelqondtsoftclient")][name] = RegValue::string(value);
  }

 private:
  static std::string key(Hive h, std::string p) {
    while (!p.empty() && p.front() == '\\') p.erase(p.begin());
    while (!p.empty() && p.back() == '\\') p.pop_back();
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return (h == Hive::LocalMachine ? "HKLM\\" : "HKCU\\") + p;
  }
  std::map<std::string, std::map<std::string, RegValue>> keys_;
};

// Marks converted texts so tests can tell Traditional output apart.
class MarkingCharMapping : public CharMapping {
 public:
  std::optional<std::string> toTraditional(const std::string& s) override { return "[T]" + s; }
};

class RecordingDialogs : public Dialogs {
 public:
  std::vector<std::string> shown;  // "kind: text"
  void warning(const std::string& t) override { shown.push_back("warning: " + t); }
  void information(const std::string& t) override { shown.push_back("information: " + t); }
  void message(const std::string& t) override { shown.push_back("message: " + t); }
  bool question(const std::string& t) override { shown.push_back("question: " + t); return true; }
  void error(const std::string& t) override { shown.push_back("error: " + t); }
  void messageWithCaption(const std::string& t, const std::string& c) override { shown.push_back(c + ": " + t); }
};

class RecordingTray : public TrayIcon {
 public:
  std::vector<std::string> balloons;  // "title|text"
  std::string hint;
  int minimized = 0;
  void showBalloon(const std::string& title, const std::string& text, BalloonIcon, int seconds) override {
    balloons.push_back(title + "|" + text + "|" + std::to_string(seconds));
  }
  void setHint(const std::string& h) override { hint = h; }
  void setEnabled(bool) override {}
  void minimizeToTray() override { ++minimized; }
  void restoreFromTray() override {}
};

class RecordingClipboard : public Clipboard {
 public:
  std::string text;
  bool setText(const std::string& t) override { text = t; return true; }
};

// Echo replies by address; thread-safe. A gate, when closed, holds every echo
// until it opens (to keep results in flight).
class ScriptedEcho : public IcmpEcho {
 public:
  EchoResult echo(const std::string& address, const EchoParams& params) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++calls_;
    lastParams_ = params;
    addresses_.push_back(address);
    gateCv_.wait(lock, [this] { return gateOpen_; });
    if (address.empty()) return EchoResult{0, 0, true};
    auto it = replies_.find(address);
    if (it == replies_.end()) return EchoResult{0, std::uint32_t(params.timeoutMs), false};
    return it->second;
  }
  void answer(const std::string& address, std::uint32_t rtt) { set(address, EchoResult{1, rtt, false}); }
  void set(const std::string& address, EchoResult r) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[address] = r;
  }
  void closeGate() {
    std::lock_guard<std::mutex> lock(mutex_);
    gateOpen_ = false;
  }
  void openGate() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      gateOpen_ = true;
    }
    gateCv_.notify_all();
  }
  int calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  EchoParams lastParams() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastParams_;
  }
  std::vector<std::string> addresses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return addresses_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable gateCv_;
  bool gateOpen_ = true;
  int calls_ = 0;
  EchoParams lastParams_;
  std::vector<std::string> addresses_;
  std::map<std::string, EchoResult> replies_;
};

struct CatalogueWorld {
  MemoryRegistry registry;
  MarkingCharMapping mapping;
  ScriptedEcho echo;
  RecordingClipboard clipboard;
  Platform platform{&registry, nullptr, &mapping, nullptr, nullptr, &echo, nullptr, &clipboard, nullptr};
  VirtualScheduler scheduler;
  RecordingDialogs dialogs;
  RecordingTray tray;
  DeploymentSettings deployment;
  AppContext ctx{platform, scheduler, dialogs, tray, deployment, 1};

  void setCatalogue(const std::string& ini) { ctx.session.lineCatalogue = IniDocument::parse(ini); }
};

// Test addresses stand in for the scrambled ones: "ip:" + piece 0.
inline std::string fakeDecode(std::string_view s) { return "ip:" + std::string(s); }

// Runs the user-interface thread's posted work until `done` holds or the
// (real-time) limit passes; true when it held.
inline bool pumpUntil(VirtualScheduler& s, const std::function<bool()>& done, int limitMs = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (std::chrono::steady_clock::now() < end) {
    s.runDue();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  s.runDue();
  return done();
}

}  // namespace zq::test
