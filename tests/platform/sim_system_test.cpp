/*
 * Exercises more simulated system services, each built from a SimRig machine document: dotted-quad
 * conversion, the IP helper tables, process and service control, global atoms with hotkeys, the
 * browser URL cache and cookie files, and the clipboard and URL opening. Each test loads JSON,
 * calls the interfaces reached through rig.p, and checks both return codes and what was written
 * back to rig.disk(). Several calls depend on order. commandLine and terminate need
 * enableDebugPrivilege first, openService needs connectManager, and a hotkey press reaches the
 * handler only after rig.scheduler.runDue().
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_browser_data.h"
#include "platform/sim/sim_hotkeys.h"
#include "platform/sim/sim_iphelper.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

// Builds an IPv4 forward row from dotted text, and each dereference assumes the text parses. proto
// is set to 3, the only protocol createForwardEntry accepts below.
IpForwardRow route(const char* dest, const char* mask, const char* hop, std::uint32_t ifIndex) {
  IpForwardRow r;
  r.dest = *dottedToNetwork(dest);
  r.mask = *dottedToNetwork(mask);
  r.nextHop = *dottedToNetwork(hop);
  r.ifIndex = ifIndex;
  r.type = 3;
  r.proto = 3;
  return r;
}

TEST(DottedQuad, ConvertsBothWaysAndRejectsAnythingElse) {
  EXPECT_EQ(dottedToNetwork("192.168.1.2"), 0x0201A8C0u);  // first number in the first byte
  EXPECT_EQ(networkToDotted(0x0201A8C0u), "192.168.1.2");
  // Anything other than exactly four decimal octets from 0 to 255 joined by single dots is
  // rejected: surrounding spaces, an empty field, a trailing dot and a second address all fail.
  for (const char* bad : {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "1.2.3.4 ", " 1.2.3.4", "a.b.c.d", "1..2.3", "8.8.8.8 8.8.4.4"}) {
    EXPECT_EQ(dottedToNetwork(bad), std::nullopt) << bad;
  }
}

TEST(SimIpHelper, TablesRoutesAndRefusals) {
  SimRig rig(R"({"network": {
    "routes": [{"dest": "127.0.0.0", "mask": "255.0.0.0", "next_hop": "127.0.0.1", "if_index": 1},
               {"dest": "192.168.1.0", "mask": "255.255.255.0", "next_hop": "192.168.1.100", "if_index": 11},
               {"dest": "0.0.0.0", "mask": "0.0.0.0", "next_hop": "192.168.1.1", "if_index": 11, "metric1": 25}],
    "arp": [{"if_index": 11, "addr": "192.168.1.1", "mac": "00-11-22-33-44-55"}],
    "addresses": [{"addr": "192.168.1.100", "if_index": 11, "mask": "255.255.255.0"},
                  {"addr": "127.0.0.1", "if_index": 1, "mask": "255.0.0.0"}],
    "adapters": [{"name": "{LAN}", "if_index": 11, "addresses": [{"address": "192.168.1.100", "mask": "255.255.255.0"}],
                  "gateways": ["192.168.1.1"], "dns": ["192.168.1.1"]}]}})");
  IpHelper& ip = *rig.p.ipHelper;
  std::vector<IpForwardRow> rows;
  ASSERT_EQ(ip.forwardTable(rows, true), 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(networkToDotted(rows[0].dest), "0.0.0.0");  // sorted by destination
  EXPECT_EQ(networkToDotted(rows[0].nextHop), "192.168.1.1");
  // metric1 is carried over from the document's metric1 member of the default route.
  EXPECT_EQ(rows[0].metric1, 25u);
  EXPECT_EQ(networkToDotted(rows[1].dest), "127.0.0.0");

  auto host = route("203.0.113.11", "255.255.255.255", "192.168.1.1", 11);
  EXPECT_EQ(ip.createForwardEntry(host), 0);
  // Adding the same host route a second time is refused with kErrorObjectAlreadyExists rather than
  // creating a duplicate row.
  EXPECT_EQ(ip.createForwardEntry(host), kErrorObjectAlreadyExists);
  // A route on interface 65540, an index no row in the document uses, is refused as an invalid
  // parameter.
  EXPECT_EQ(ip.createForwardEntry(route("203.0.113.12", "255.255.255.255", "192.168.1.1", 65540)),
            kErrorInvalidParameter);
  auto otherProtocol = route("203.0.113.13", "255.255.255.255", "192.168.1.1", 11);
  otherProtocol.proto = 2;
  EXPECT_EQ(ip.createForwardEntry(otherProtocol), kErrorInvalidParameter) << "protocol 3 only, as Windows";
  ip.forwardTable(rows, true);
  // Only the first host route was added: the three routes from the document plus one makes four.
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(ip.deleteForwardEntry(host), 0);
  // Deleting the same route again reports kErrorNotFound.
  EXPECT_EQ(ip.deleteForwardEntry(host), kErrorNotFound);

  std::vector<IpNetRow> arp;
  ASSERT_EQ(ip.neighbourTable(arp, false), 0);
  ASSERT_EQ(arp.size(), 1u);
  EXPECT_EQ(arp[0].ifIndex, 11u);
  // The MAC text, six dash-separated fields, becomes six bytes.
  EXPECT_EQ(arp[0].physAddr.size(), 6u);
  std::vector<AdapterInfo> adapters;
  ASSERT_EQ(ip.adapters(adapters), 0);
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].gateways, std::vector<std::string>{"192.168.1.1"});
  EXPECT_EQ(adapters[0].ifType, 6u) << "Ethernet unless the machine says otherwise";

  // Once iphlpapi_available is false, forwardTable returns kIpHelperMissing and empties the output
  // vector, even though it still held rows from the earlier call.
  rig.machine->update([](nlohmann::json& doc) { doc["network"]["iphlpapi_available"] = false; });
  EXPECT_EQ(ip.forwardTable(rows, true), kIpHelperMissing);
  EXPECT_TRUE(rows.empty());
}

TEST(SimSystemServices, RestartingTheNetsvcsHost) {
  SimRig rig(R"({
    "processes": [{"pid": 4, "exe": "System", "system": true},
                  {"pid": 800, "exe": "svchost.exe", "command_line": "svchost.exe -k rpcss", "system": true},
                  {"pid": 1044, "exe": "SVCHOST.EXE", "command_line": "C:\\Windows\\system32\\svchost.exe -k netsvcs", "system": true}],
    "services": {"RasMan": {"state": "running", "host_pid": 1044}, "Dhcp": {"state": "running", "host_pid": 800}}})");
  // Processes and services share one document. Terminating the svchost at pid 1044 stops RasMan,
  // whose host_pid is 1044, while Dhcp, hosted by pid 800, stays running.
  ProcessControl& proc = *rig.p.processes;
  ServiceControl& svc = *rig.p.services;
  auto procs = proc.snapshot();
  ASSERT_EQ(procs.size(), 3u);
  // The snapshot keeps document order and the executable name as written, with no case change.
  EXPECT_EQ(procs[2].exeName, "SVCHOST.EXE");
  EXPECT_EQ(proc.commandLine(1044), std::nullopt);  // needs the debug privilege
  EXPECT_FALSE(proc.terminate(1044));
  ASSERT_TRUE(proc.enableDebugPrivilege());
  EXPECT_EQ(proc.commandLine(1044), "C:\\Windows\\system32\\svchost.exe -k netsvcs");
  EXPECT_EQ(proc.commandLine(9999), std::nullopt);
  ASSERT_TRUE(proc.terminate(1044));

  EXPECT_EQ(svc.openService("RasMan"), 6);  // not connected yet
  ASSERT_EQ(svc.connectManager(), 0);
  ASSERT_EQ(svc.openService("rasman"), 0);
  EXPECT_EQ(svc.startService(), 0);  // stopped with its host
  // A second start reports kServiceAlreadyRunning, and start_count counts only the successful
  // start.
  EXPECT_EQ(svc.startService(), kServiceAlreadyRunning);
  EXPECT_EQ(svc.openService("AudioSrv"), kServiceDoesNotExist);
  // After the failed open, startService returns the same 6 that openService returned before
  // connectManager.
  EXPECT_EQ(svc.startService(), 6);
  auto disk = rig.disk();
  EXPECT_EQ(disk["services"]["RasMan"]["start_count"], 1);
  EXPECT_EQ(disk["services"]["Dhcp"]["state"], "running");
  // The terminated process is removed from the document, leaving two of the three.
  EXPECT_EQ(disk["processes"].size(), 2u);
}

TEST(SimHotKeys, AtomsAndHotkeyPresses) {
  SimRig rig(R"({"hotkeys_taken": [123]})");
  GlobalAtoms& atoms = *rig.p.atoms;
  // Atom names match regardless of case. Each add of an existing name returns the same atom and
  // adds a reference, so two deletes are needed before findAtom returns 0 and a third delete
  // fails.
  std::uint16_t atom = atoms.addAtom("MyHotKey");
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(atoms.addAtom("myhotkey"), atom);  // reused, one more reference
  EXPECT_NE(atoms.addAtom("Other"), atom);
  EXPECT_EQ(atoms.findAtom("MYHOTKEY"), atom);
  EXPECT_TRUE(atoms.deleteAtom(atom));
  EXPECT_EQ(atoms.findAtom("MyHotKey"), atom);
  EXPECT_TRUE(atoms.deleteAtom(atom));
  EXPECT_EQ(atoms.findAtom("MyHotKey"), 0);
  EXPECT_FALSE(atoms.deleteAtom(atom));

  HotKeys& keys = *rig.p.hotKeys;
  std::vector<int> pressed;
  keys.setHandler([&](int id) { pressed.push_back(id); });
  // The hotkey id is the atom's offset from 0xC000; an atom of 0xC001 would give id 1.
  const int id = atom - 0xC000;
  ASSERT_TRUE(keys.registerHotKey(id, 0, kVkF6));
  EXPECT_FALSE(keys.registerHotKey(id, 0, kVkF6 + 1));  // id in use
  EXPECT_FALSE(keys.registerHotKey(id + 1, 0, kVkF12));  // another program holds F12
  EXPECT_TRUE(rig.sim->hotKeys().press(kVkF6));
  // A press of a key with no registration returns false and reaches no handler.
  EXPECT_FALSE(rig.sim->hotKeys().press(kVkHome));
  EXPECT_TRUE(pressed.empty());  // arrives as a window message
  // The handler runs only when the scheduler runs its due work, after the press has returned.
  rig.scheduler.runDue();
  EXPECT_EQ(pressed, std::vector<int>{id});
  EXPECT_TRUE(keys.unregisterHotKey(id));
  // After unregistering, a press of the same key is no longer claimed.
  EXPECT_FALSE(rig.sim->hotKeys().press(kVkF6));
}

TEST(SimBrowser, CacheWalkAndCookieFileDeletion) {
  SimRig rig(R"({"browser": {
    "url_cache": ["http://a.example/1", "http://b.example/2", "http://c.example/3"],
    "locked_urls": ["http://b.example/2"],
    "cookie_folder": "C:\\Users\\demo\\Cookies",
    "files": ["C:\\Users\\demo\\Cookies\\a@x.txt", "C:\\Users\\demo\\Cookies\\Low\\b@y.TXT",
              "C:\\Users\\demo\\Cookies\\index.dat", "C:\\Users\\demo\\Documents\\keep.txt"]}})");
  UrlCache& cache = *rig.p.urlCache;
  // Ending the browser session is recorded in the document as session_ended 1.
  EXPECT_TRUE(cache.setOption(kInternetOptionEndBrowserSession));
  std::string url;
  UrlCacheEnum walk = cache.findFirst(url);
  ASSERT_NE(walk, 0u);
  int rc = 0;
  // The walk deletes each entry as it goes and advances with findNext until findNext returns
  // nonzero. The locked URL is the one entry that survives.
  do {
    cache.deleteEntry(url);
  } while ((rc = cache.findNext(walk, url)) == 0);
  EXPECT_EQ(rc, kErrorNoMoreItems);
  cache.findClose(walk);
  auto disk = rig.disk();
  EXPECT_EQ(disk["browser"]["url_cache"], nlohmann::json::array({"http://b.example/2"}));
  EXPECT_EQ(disk["browser"]["session_ended"], 1);

  ShellFiles& shell = *rig.p.shellFiles;
  auto folder = shell.cookieFolder();
  ASSERT_TRUE(folder);
  // The pattern matches .txt in any case and also in the Low subfolder. index.dat and files
  // outside the cookie folder stay.
  EXPECT_EQ(shell.deleteFiles(*folder + "\\*.txt", kFofNoConfirmation), 0);
  EXPECT_EQ(rig.disk()["browser"]["files"],
            nlohmann::json::array({"C:\\Users\\demo\\Cookies\\index.dat", "C:\\Users\\demo\\Documents\\keep.txt"}));
  // With no matching files left, the same delete returns nonzero.
  EXPECT_NE(shell.deleteFiles(*folder + "\\*.txt", kFofNoConfirmation), 0);

  // A machine document with no browser member has no cache entries and no cookie folder.
  SimRig empty;
  EXPECT_EQ(empty.p.urlCache->findFirst(url), 0u);
  EXPECT_EQ(empty.p.shellFiles->cookieFolder(), std::nullopt);
}

TEST(SimMachineContent, MembersOfTheWrongKindFailTheCallNotTheProgram) {
  const char* odd = R"({"services": {"RasMan": "running"}, "atoms": {"MyHotKey": 5},
    "ras": {"connections": "x", "phonebook": []}, "registry": {"HKCU\\A": 5},
    "echo": [], "hosts": {"h": 7}, "network": {"routes": {}}, "browser": "none"})";
  // Every member here has the wrong JSON type for the call that reads it. Each call still returns,
  // reporting failure or an empty result, instead of stopping the program.
  SimRig rig(odd);
  ASSERT_EQ(rig.p.services->connectManager(), 0);
  ASSERT_EQ(rig.p.services->openService("RasMan"), 0);
  EXPECT_NE(rig.p.services->startService(), 0);
  // A numeric atoms entry is not taken as a stored atom, and addAtom returns 0.
  EXPECT_EQ(rig.p.atoms->addAtom("MyHotKey"), 0);
  std::vector<RasConnInfo> conns;
  EXPECT_TRUE(rig.p.ras->enumConnections(conns).ok());
  EXPECT_TRUE(conns.empty());
  RegValue v;
  EXPECT_EQ(rig.p.registry->readValue(Hive::CurrentUser, "A", "x", v), RegResult::NotFound);
  EXPECT_TRUE(rig.p.resolver->resolveIpv4("h").empty());
  // A hosts entry that is not a list gives no address, so echo by that name reports an error.
  EXPECT_TRUE(rig.p.icmp->echo("h", {}).error);
  std::vector<IpForwardRow> rows;
  EXPECT_EQ(rig.p.ipHelper->forwardTable(rows, true), 0);
  EXPECT_TRUE(rows.empty());
  std::string url;
  EXPECT_EQ(rig.p.urlCache->findFirst(url), 0u);
  // The failed changes left the file as it was.
  EXPECT_EQ(rig.disk(), nlohmann::json::parse(odd));
}

TEST(SimMachineContent, ServicesThatAreNoObjectReadAsNoServices) {
  // An array or a string in place of the services object reads as an empty service list.
  for (const char* odd : {R"({"services": [1]})", R"({"services": "RasMan"})"}) {
    SimRig rig(odd);
    ASSERT_EQ(rig.p.services->connectManager(), 0);
    EXPECT_EQ(rig.p.services->openService("RasMan"), kServiceDoesNotExist) << odd;
  }
}

TEST(SimDesktop, ClipboardAndOpenedUrlsLandInTheMachine) {
  SimRig rig;
  EXPECT_TRUE(rig.p.clipboard->setText("HK-01 203.0.113.11"));
  EXPECT_TRUE(rig.p.urlOpener->open("http://shop.example/"));
  EXPECT_TRUE(rig.p.urlOpener->open("http://help.example/"));
  auto disk = rig.disk();
  EXPECT_EQ(disk["clipboard"], "HK-01 203.0.113.11");
  EXPECT_EQ(disk["opened_urls"], nlohmann::json::array({"http://shop.example/", "http://help.example/"}));
  // The default rig provides no HTTP client.
  EXPECT_EQ(rig.p.http, nullptr);
}

}  // namespace
}  // namespace zq
