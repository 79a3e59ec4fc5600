#pragma once
// Message boxes and tray icon that record what the program shows, for tests that
// drive whole windows. Every question is answered Yes.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/shell.h"

namespace zq {

class LogDialogs : public Dialogs {
 public:
  void warning(const std::string& t) override { log.push_back("warning:" + t); }
  void information(const std::string& t) override { log.push_back("information:" + t); }
  void message(const std::string& t) override { log.push_back("message:" + t); }
  bool question(const std::string& t) override { log.push_back("question:" + t); return true; }
  void error(const std::string& t) override { log.push_back("error:" + t); }
  void messageWithCaption(const std::string& t, const std::string& c) override { log.push_back(c + ":" + t); }
  std::vector<std::string> log;
};

class LogTray : public TrayIcon {
 public:
  void showBalloon(const std::string& title, const std::string& text, BalloonIcon, int seconds) override {
    balloons.push_back(title + "|" + text + "|" + std::to_string(seconds));
  }
  void setHint(const std::string&) override {}
  void setEnabled(bool e) override { enabled = e; }
  void minimizeToTray() override {}
  void restoreFromTray() override {}
  std::vector<std::string> balloons;
  bool enabled = false;
};

}  // namespace zq
