#pragma once
// Seams that show nothing, for benchmarks that drive the windows' logic headless.
#include <optional>
#include <string>

#include "core/dialogs.h"
#include "core/shell.h"
#include "platform/char_mapping.h"

namespace zq {

class NoMapping : public CharMapping {
 public:
  std::optional<std::string> toTraditional(const std::string& s) override { return s; }
};
class NoDialogs : public Dialogs {
 public:
  void warning(const std::string&) override {}
  void information(const std::string&) override {}
  void message(const std::string&) override {}
  // Answering true to every question lets any step that asks for confirmation go on without a
  // user.
  bool question(const std::string&) override { return true; }
  void error(const std::string&) override {}
  void messageWithCaption(const std::string&, const std::string&) override {}
};
class NoTray : public TrayIcon {
 public:
  void showBalloon(const std::string&, const std::string&, BalloonIcon, int) override {}
  void setHint(const std::string&) override {}
  void setEnabled(bool) override {}
  void minimizeToTray() override {}
  void restoreFromTray() override {}
};

}  // namespace zq
