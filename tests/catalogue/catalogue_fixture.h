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
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/memory_registry.h"
#include "support/recording_seams.h"

namespace zq::test {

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
  FakeDialogs dialogs;
  FakeTray tray;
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
