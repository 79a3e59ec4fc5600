// The watch that holds the lock through the system's own network changes:
// notifications from other threads become one look on the user-interface
// thread, a look runs only while the lock is in force, the user is told once
// per change, and without notifications the table is looked at every 2 s.
#include <gtest/gtest.h>

#include <thread>

#include "app/network_watch.h"
#include "main_form_fixture.h"

namespace zq::testing {
namespace {

class FakeSystemEvents : public SystemEvents {
 public:
  SystemEventSupport subscribe(std::function<void(SystemEvent)> notify) override {
    notify_ = std::move(notify);
    return support;
  }
  void unsubscribe() override {
    notify_ = {};
    ++unsubscribed;
  }
  void fire(SystemEvent e) { notify_(e); }
  SystemEventSupport support{.networkChanges = true, .powerEvents = true};
  int unsubscribed = 0;

 private:
  std::function<void(SystemEvent)> notify_;
};

class LockNetwork : public RecordingNetwork {
 public:
  using RecordingNetwork::RecordingNetwork;
  bool lockInForce() const override { return lockOn; }
  LockRepair holdLock() override {
    ++looks;
    LockRepair r = next;
    next = {};
    return r;
  }
  bool lockOn = true;
  int looks = 0;
  LockRepair next;
};

struct WatchRig {
  std::unique_ptr<NetworkWatch> started() {
    auto w = std::make_unique<NetworkWatch>(ctx, network, [] { return nullptr; });
    w->start();
    return w;
  }
  SmallCharMapping mapping;
  FakeSystemEvents events;
  // Filled before the context below, whose texts hold the mapping.
  Platform platform = [this] {
    Platform p;
    p.charMapping = &mapping;
    p.systemEvents = &events;
    return p;
  }();
  VirtualScheduler scheduler;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx{platform, scheduler, dialogs, tray, deployment, 7};
  std::vector<std::string> steps;
  LockNetwork network{steps};
};

TEST(NetworkWatch, ABurstOfNotificationsFromOtherThreadsIsOneLookOnTheWindowThread) {
  WatchRig rig;
  auto watch = rig.started();
  std::thread other([&] {
    for (int i = 0; i < 5; ++i) rig.events.fire(SystemEvent::NetworkChanged);
  });
  other.join();
  EXPECT_EQ(rig.network.looks, 0) << "nothing runs on the notifying thread";
  rig.scheduler.runDue();
  EXPECT_EQ(rig.network.looks, 1);
  // A later change is a new look.
  rig.events.fire(SystemEvent::NetworkChanged);
  rig.scheduler.runDue();
  EXPECT_EQ(rig.network.looks, 2);
}

TEST(NetworkWatch, TheUserIsToldOncePerChangeAndNothingWhenTheLockIsOff) {
  WatchRig rig;
  auto watch = rig.started();
  rig.ctx.main.statusLabel.setText("connected");
  rig.network.next.defaultRoutesDeleted = 1;
  rig.events.fire(SystemEvent::NetworkChanged);
  rig.scheduler.runDue();
  EXPECT_EQ(rig.ctx.main.statusLabel.text(), "Windows恢复了本地网络的默认路由，已再次禁止");
  // A look that finds nothing to do leaves the status line alone.
  rig.ctx.main.statusLabel.setText("connected");
  rig.events.fire(SystemEvent::NetworkChanged);
  rig.scheduler.runDue();
  EXPECT_EQ(rig.ctx.main.statusLabel.text(), "connected");

  rig.network.lockOn = false;
  rig.events.fire(SystemEvent::NetworkChanged);
  rig.events.fire(SystemEvent::Resumed);
  rig.scheduler.runDue();
  EXPECT_EQ(rig.network.looks, 2) << "the lock off touches nothing";
}

TEST(NetworkWatch, WithoutNotificationsTheTableIsLookedAtEveryTwoSecondsWhileTheLockIsOn) {
  WatchRig rig;
  rig.events.support = {.networkChanges = false, .powerEvents = true, .missing = "NotifyRouteChange2"};
  auto watch = rig.started();
  rig.network.lockOn = false;
  rig.scheduler.advance(10'000);
  EXPECT_EQ(rig.network.looks, 0);
  rig.network.lockOn = true;
  rig.scheduler.advance(10'000);
  EXPECT_EQ(rig.network.looks, 5);
  watch.reset();
  EXPECT_EQ(rig.events.unsubscribed, 1);
  rig.scheduler.advance(10'000);
  EXPECT_EQ(rig.network.looks, 5);
}

TEST(NetworkWatch, APlatformWithoutSystemEventsPollsAndAPostedLookOutlivingTheWatchDoesNothing) {
  WatchRig rig;
  rig.platform.systemEvents = nullptr;
  auto watch = rig.started();
  rig.scheduler.advance(2'000);
  EXPECT_EQ(rig.network.looks, 1);

  rig.platform.systemEvents = &rig.events;
  auto second = rig.started();
  rig.events.fire(SystemEvent::NetworkChanged);
  second.reset();
  rig.scheduler.runDue();
  EXPECT_EQ(rig.network.looks, 1);
}

}  // namespace
}  // namespace zq::testing
