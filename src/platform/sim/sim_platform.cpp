/*
 * Builds every simulated platform seam from one SimMachine and hands them out together. The
 * constructor first reads two settings from the machine document, the OpenCC configuration and the
 * code page, keeping the defaults passed in when the keys are absent. It then creates the seam
 * objects, which the SimPlatform owns for its whole life. platform() copies their raw pointers
 * into a Platform value, so that value is usable only while the SimPlatform lives.
 * openHandleCount() adds the RAS connection count to one for a live system-event subscription.
 */
#include "platform/sim/sim_platform.h"

#include "platform/diag_log.h"
#include "platform/posix/iconv_code_page.h"
#include "platform/sim/sim_browser_data.h"
#include "platform/sim/sim_char_mapping.h"
#include "platform/sim/sim_data_protection.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_icmp.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_ipv6_block.h"
#include "platform/sim/sim_json.h"
#include "platform/sim/sim_network_events.h"
#include "platform/sim/sim_ras.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_resolver.h"
#include "platform/sim/sim_system_services.h"

namespace zq {

namespace {

// Used both as the starting code page before the document is read and as the fallback when the
// configured one cannot be opened.
constexpr int kDefaultCodePage = 936;

// The machine's ANSI code page; one iconv does not know falls back to 936.
std::unique_ptr<IconvCodePage> machineCodePage(std::int64_t number) {
  // The number from the document is narrowed to int before lookup. Any std::exception from naming
  // or opening the converter is logged and replaced by the default, but a throw from the fallback
  // itself is not caught here.
  try {
    return std::make_unique<IconvCodePage>(iconvNameOfCodePage(static_cast<int>(number)));
  } catch (const std::exception& e) {
    logWarn(std::string("sim machine code_page: ") + e.what() + "; using 936");
    return std::make_unique<IconvCodePage>(iconvNameOfCodePage(kDefaultCodePage));
  }
}

}  // namespace

SimPlatform::SimPlatform(SimMachine& machine, Scheduler& scheduler) : machine_(machine) {
  std::string openccConfig = SimCharMapping::kDefaultConfig;
  std::int64_t codePage = kDefaultCodePage;
  // Both settings are read in one inspect pass before any seam exists, because the char mapping
  // and the code page are built from them.
  machine.inspect([&](const nlohmann::json& doc) {
    openccConfig = sim::stringOr(doc, "opencc_config", openccConfig);
    codePage = sim::intOr(doc, "code_page", codePage);
  });
  registry_ = std::make_unique<SimRegistry>(machine);
  dataProtection_ = std::make_unique<SimDataProtection>(machine);
  charMapping_ = std::make_unique<SimCharMapping>(openccConfig);
  resolver_ = std::make_unique<SimHostResolver>(machine);
  icmp_ = std::make_unique<SimIcmpEcho>(machine);
  // The RAS seam seals and unseals stored passwords through the data protection seam. That seam is
  // built first and, being declared earlier, is destroyed after ras_.
  ras_ = std::make_unique<SimRasApi>(machine, scheduler, *dataProtection_);
  events_ = std::make_unique<SimNetworkEvents>(machine, scheduler);
  clipboard_ = std::make_unique<SimClipboard>(machine);
  urlOpener_ = std::make_unique<SimUrlOpener>(machine);
  ipHelper_ = std::make_unique<SimIpHelper>(machine);
  services_ = std::make_unique<SimServiceControl>(machine);
  processes_ = std::make_unique<SimProcessControl>(machine);
  atoms_ = std::make_unique<SimGlobalAtoms>(machine);
  hotKeys_ = std::make_unique<SimHotKeys>(machine, scheduler);
  urlCache_ = std::make_unique<SimUrlCache>(machine);
  shellFiles_ = std::make_unique<SimShellFiles>(machine);
  // The code page is built after the other seams; a bad configured number only costs a warning,
  // never a failed construction.
  codePage_ = machineCodePage(codePage);
  ipv6Block_ = std::make_unique<SimIpv6Block>(machine);
}

// Defaulted here, where the seam types are complete, because the header only forward-declares them
// for the unique_ptr members.
SimPlatform::~SimPlatform() = default;

Platform SimPlatform::platform() const {
  Platform p;
  p.registry = registry_.get();
  p.dataProtection = dataProtection_.get();
  p.charMapping = charMapping_.get();
  p.resolver = resolver_.get();
  p.http = nullptr;
  p.icmp = icmp_.get();
  p.ras = ras_.get();
  p.clipboard = clipboard_.get();
  p.urlOpener = urlOpener_.get();
  p.ipHelper = ipHelper_.get();
  p.services = services_.get();
  p.processes = processes_.get();
  p.atoms = atoms_.get();
  p.hotKeys = hotKeys_.get();
  p.urlCache = urlCache_.get();
  p.shellFiles = shellFiles_.get();
  p.codePage = codePage_.get();
  p.systemEvents = events_.get();
  p.ipv6Block = ipv6Block_.get();
  return p;
}

// Example: two lines still listed in the RAS document plus an active event subscription give 3.
std::size_t SimPlatform::openHandleCount() const {
  return ras_->handleCount() + (events_->subscribed() ? 1 : 0);
}

std::unique_ptr<SimPlatform> makeSimPlatform(SimMachine& machine, Scheduler& scheduler) {
  return std::make_unique<SimPlatform>(machine, scheduler);
}

}  // namespace zq
