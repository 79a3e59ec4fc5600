#pragma once
// The seams of a SimMachine bundled as a Platform (everything but http, which is
// the libcurl client). The SimPlatform owns the seam objects; the Platform it
// hands out holds plain pointers into it.
#include <memory>

#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/sim/sim_machine.h"

namespace zq {

class SimRegistry;
class SimDataProtection;
class SimCharMapping;
class SimHostResolver;
class SimIcmpEcho;
class SimRasApi;
class SimNetworkEvents;
class SimClipboard;
class SimUrlOpener;
class SimIpHelper;
class SimServiceControl;
class SimProcessControl;
class SimGlobalAtoms;
class SimHotKeys;
class SimUrlCache;
class SimShellFiles;
class IconvCodePage;
class SimIpv6Block;

class SimPlatform {
 public:
  // `scheduler` delivers the dial progress and hotkey presses on the
  // user-interface thread and gives the RAS connections their clock.
  SimPlatform(SimMachine& machine, Scheduler& scheduler);
  ~SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // The seams; `http` is left null.
  Platform platform() const;

  SimMachine& machine() { return machine_; }
  // Test and demo hooks for what happens outside the program.
  SimHotKeys& hotKeys() { return *hotKeys_; }
  SimRasApi& ras() { return *ras_; }
  SimNetworkEvents& events() { return *events_; }

  // The handles the program holds open in the machine: its RAS connection
  // handles (dropped lines too, until hung up) and its subscription to the
  // system events. An echo holds no handle past its call. For long runs that
  // check nothing leaks.
  std::size_t openHandleCount() const;

 private:
  SimMachine& machine_;
  std::unique_ptr<SimRegistry> registry_;
  std::unique_ptr<SimDataProtection> dataProtection_;
  std::unique_ptr<SimCharMapping> charMapping_;
  std::unique_ptr<SimHostResolver> resolver_;
  std::unique_ptr<SimIcmpEcho> icmp_;
  std::unique_ptr<SimRasApi> ras_;
  std::unique_ptr<SimNetworkEvents> events_;
  std::unique_ptr<SimClipboard> clipboard_;
  std::unique_ptr<SimUrlOpener> urlOpener_;
  std::unique_ptr<SimIpHelper> ipHelper_;
  std::unique_ptr<SimServiceControl> services_;
  std::unique_ptr<SimProcessControl> processes_;
  std::unique_ptr<SimGlobalAtoms> atoms_;
  std::unique_ptr<SimHotKeys> hotKeys_;
  std::unique_ptr<SimUrlCache> urlCache_;
  std::unique_ptr<SimShellFiles> shellFiles_;
  std::unique_ptr<IconvCodePage> codePage_;
  std::unique_ptr<SimIpv6Block> ipv6Block_;
};

// The factory other code uses.
std::unique_ptr<SimPlatform> makeSimPlatform(SimMachine& machine, Scheduler& scheduler);

}  // namespace zq
