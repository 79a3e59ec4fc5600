// The simulated machine's file as another program or an old version may have
// left it: loading it and reading every part of it through the seams.
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "platform/sim/sim_browser_data.h"
#include "platform/sim/sim_data_protection.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_icmp.h"
#include "platform/sim/sim_iphelper.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_ras.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_resolver.h"
#include "platform/sim/sim_system_services.h"
#include "platform/virtual_scheduler.h"
#include "support/temp_machine_file.h"

namespace {

// One machine file for the whole run, rewritten with each input.
const zq::TempMachineFile& machineFile() {
  static const zq::TempMachineFile file;
  return file;
}

void readEverything(zq::SimMachine& machine) {
  zq::VirtualScheduler scheduler;
  zq::SimRegistry registry(machine);
  zq::RegValue v;
  std::vector<std::string> keys;
  for (auto hive : {zq::Hive::CurrentUser, zq::Hive::LocalMachine}) {
    registry.openKey(hive, "Software\\zelqondtsoftclient", false);
    registry.readValue(hive, "Software\\zelqondtsoftclient", "savelang", v);
    registry.readValue(hive, "SOFTWARE\\zelqondtsoftclient", "AREACombobox2", v);
    registry.listSubKeys(hive, "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces", keys);
  }
  zq::SimDataProtection protection(machine);
  protection.unprotect({1, 2, 3});
  zq::SimRasApi ras(machine, scheduler, protection);
  std::vector<zq::RasConnInfo> conns;
  ras.enumConnections(conns);
  zq::RasEntryProps props;
  ras.getEntryProperties("zelqon", props);
  zq::RasDialParams params;
  ras.getEntryDialParams("zelqon", params);
  zq::SimIpHelper ip(machine);
  std::vector<zq::IpForwardRow> routes;
  std::vector<zq::IpNetRow> neighbours;
  std::vector<zq::IpAddrRow> addresses;
  std::vector<zq::AdapterInfo> adapters;
  ip.forwardTable(routes, true);
  ip.neighbourTable(neighbours, true);
  ip.addressTable(addresses, true);
  ip.adapters(adapters);
  zq::SimHostResolver(machine).resolveIpv4("vpn1.example.net");
  zq::SimIcmpEcho(machine).echo("127.0.0.1", {});
  zq::SimProcessControl processes(machine);
  for (const auto& p : processes.snapshot()) processes.commandLine(p.pid);
  zq::SimServiceControl services(machine);
  services.connectManager();
  services.openService("RasMan");
  zq::SimUrlCache cache(machine);
  std::string url;
  auto e = cache.findFirst(url);
  if (e) cache.findClose(e);
  zq::SimShellFiles(machine).cookieFolder();
  zq::SimHotKeys hotKeys(machine, scheduler);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  machineFile().write(std::string(reinterpret_cast<const char*>(data), size));
  std::unique_ptr<zq::SimMachine> machine;
  try {
    machine = std::make_unique<zq::SimMachine>(machineFile().path(), zq::SimMachine::Sync::Fast);
  } catch (const zq::SimMachineError&) {
    return 0;  // a file that is not a JSON object is refused with a message naming it
  }
  FUZZ_CHECK(machine->snapshot().is_object());
  try {
    readEverything(*machine);
  } catch (const zq::SimMachineError&) {
    // A change that meets a member of the wrong kind is refused whole.
  }
  // Whatever was read or refused, the file on disk still parses.
  zq::SimMachine again(machineFile().path(), zq::SimMachine::Sync::Fast);
  FUZZ_CHECK(again.snapshot().is_object());
  return 0;
}
