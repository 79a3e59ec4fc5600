#pragma once
// Clipboard ("clipboard" holds the text) and URL opening (appended to
// "opened_urls"; nothing is opened when "shell_running" is false: there is
// no desktop shell to open it with the user's rights) of the simulated machine.
#include "platform/desktop.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimClipboard : public Clipboard {
 public:
  explicit SimClipboard(SimMachine& machine) : machine_(machine) {}
  bool setText(const std::string& utf8) override;

 private:
  SimMachine& machine_;
};

class SimUrlOpener : public UrlOpener {
 public:
  explicit SimUrlOpener(SimMachine& machine) : machine_(machine) {}
  bool open(const std::string& url) override;

 private:
  SimMachine& machine_;
};

}  // namespace zq
