#pragma once
// A tray icon for tests: balloons are recorded as "title|text|seconds" (with
// the time each was shown, on the clock given to the constructor), and the
// hint, the enabled state, minimising and restoring are kept for the test to read.
#include <cstdint>
#include <string>
#include <vector>

#include "core/shell.h"
#include "platform/scheduler.h"

namespace zq {

class FakeTray : public TrayIcon {
 public:
  FakeTray() = default;
  explicit FakeTray(Scheduler& clock) : clock_(&clock) {}

  void showBalloon(const std::string& title, const std::string& text, BalloonIcon, int seconds) override {
    balloons.push_back(title + "|" + text + "|" + std::to_string(seconds));
    balloonTimesMs.push_back(clock_ ? clock_->nowMs() : 0);
  }
  void setHint(const std::string& h) override { hint = h; }
  void setEnabled(bool e) override {
    enabled = e;
    if (steps) steps->push_back(e ? "tray on" : "tray off");
  }
  void minimizeToTray() override { ++minimizes; }
  void restoreFromTray() override { ++restores; }

  std::vector<std::string> balloons;        // "title|text|seconds"
  std::vector<std::int64_t> balloonTimesMs;  // when each balloon was shown; 0 without a clock
  std::string hint;
  bool enabled = false;
  int minimizes = 0;
  int restores = 0;
  // Where set, turning the icon on and off is written to this list of steps too.
  std::vector<std::string>* steps = nullptr;

 private:
  Scheduler* clock_ = nullptr;
};

}  // namespace zq
