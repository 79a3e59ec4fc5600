// The record of network changes and what a run leaves behind, in fixed
// scenarios: a kill right after each change, a route the user already had, an
// undo the system refuses, an exit that cannot put everything back, the end of
// the user's session, a second client, two dial-up connections, the lock with
// another program's dial-up connection up, and the steps of the local network
// lock and the direct route one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "app/single_start.h"
#include "client_run.h"
#include "program_run.h"
#include "platform/posix/lock_file_claim.h"
#include "platform/sim/sim_char_mapping.h"

namespace zq::nettest {
namespace {

const std::string kLanDefault = key("0.0.0.0", "0.0.0.0", "192.168.1.1", 11);
// Key of the host route to kDirect through the LAN gateway.
// TheDirectRouteOnlyInGlobalModeKeptUntilExit shows it appears only for a global connection and
// stays until exit.
const std::string kDirectRoute = key(kDirect, "255.255.255.255", "192.168.1.1", 11);

// The stored record, "" when there is none.
std::string recordOf(const std::string& machinePath) {
  // Builds a separate simulated platform on the machine file just to read the stored journal
  // value. Any result other than Ok, a missing value included, gives "", so tests compare with ""
  // to mean nothing is left to undo.
  SimMachine machine(machinePath, SimMachine::Sync::Fast);
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  RegValue v;
  if (sim->platform().registry->readValue(kNetworkRecordHive, kNetworkRecordKey, kNetworkJournalValue, v) != RegResult::Ok)
    return "";
  return v.str;
}

// The machine of a user who chose English at the last login.
json englishMachine() {
  // The DialUpLeftUp case table pairs savelang "1" with the English notice, so tests built on this
  // machine can match whole English texts.
  json doc = sessionMachine();
  doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"]["savelang"] = "1";
  return doc;
}

// A session that makes every kind of change: the lock, a route type, the DNS
// choice, a connection, its end, a global connection, the exit.
bool everyKindOfChange(ClientRun& run) {
  MainControls& m = run.ctx.main;
  // The lock is set before start, so start itself applies it and deletes the default route.
  m.localLockCheck.setChecked(true);
  run.start();
  run.network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";
  m.routeTypeBox.setItemIndex(1);
  run.onRouteTypeBoxChange();
  m.lineBox.setItemIndex(0);
  // run.connection is checked before each click, so the same steps go on even when it is null.
  if (run.connection) run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  if (run.connection) run.connection->onDisconnectButtonClick();
  m.routeTypeBox.setItemIndex(0);
  run.onRouteTypeBoxChange();
  if (run.connection) run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  // A killed run must not exit, so the machine keeps exactly what the process had done when it
  // died; the next start has to undo that.
  if (run.kill.dead) return false;
  run.exit();
  return !run.kill.dead;
}

// The next start undoes what the record names (the connection a killed run
// left up included).
void restart(const std::string& machinePath, FakeDialogs* dialogs = nullptr) {
  // Has no kill point and calls restoreAfterUncleanExit directly instead of start. The dialogs are
  // copied out because the run is destroyed when this returns.
  ClientRun next(machinePath, 0);
  next.network.restoreAfterUncleanExit();
  if (dialogs) *dialogs = next.dialogs;
}

// For each call that changed the network in a clean run, the run is killed right after that call,
// and a restart must give back the routes, the NameServer values and the dial-up state, and empty
// the record.
TEST(NetworkRecord, KilledRightAfterEachChangeTheNextStartGivesTheNetworkBack) {
  TempMachineFile file;
  json doc = sessionMachine();
  // A static NameServer on the LAN adapter makes the client's DNS change and its undo visible in
  // stateOf.
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "192.168.1.1";
  file.write(doc.dump());
  // Raw machine text before any run; it is written back before each killed run so every run starts
  // from the same machine.
  const std::string pristine = file.contents();
  const NetworkState before = stateOf(file.path());

  // Call numbers of the platform calls that changed the network during the clean run; each is a
  // kill point below.
  std::vector<long> changes;
  {
    ClientRun counting(file.path(), 0);
    ASSERT_TRUE(everyKindOfChange(counting));
    changes = counting.kill.changeCalls;
  }
  ASSERT_EQ(stateOf(file.path()), before) << "a clean run leaves the network as it found it";
  // The floor of 10 makes sure route additions and deletions, the default route and NameServer
  // values are all among the kill points.
  ASSERT_GE(changes.size(), 10u) << "routes added and deleted, default route, NameServer values";

  for (long change : changes) {
    file.write(pristine);
    {
      // The kill point is one past the change. If changeCalls holds 7, the run dies at call 8, so
      // call 7 has made its change and nothing after it runs.
      ClientRun killed(file.path(), change + 1);  // the change was made; nothing after it
      everyKindOfChange(killed);
    }
    restart(file.path());
    ASSERT_EQ(stateOf(file.path()), before) << "killed right after call " << change << "\nafter:\n"
                                            << describe(stateOf(file.path()));
    EXPECT_TRUE(dialUpsOf(file.path()).empty()) << "killed right after call " << change;
    // An empty record after the restore means every step it named was undone; a refused undo would
    // stay recorded.
    EXPECT_EQ(recordOf(file.path()), "") << "killed right after call " << change;
  }
}

// The machine with its settings as those of two Windows users: alice, who
// runs the client now, and bob.
json twoUsersMachine(json doc) {
  // Moves every HKCU key under HKU for both users and keeps all other keys unchanged. substr(4)
  // keeps the leading backslash, so "HKCU\Software\x" becomes "HKU\alice\Software\x" and
  // "HKU\bob\Software\x".
  json& registry = doc["registry"];
  json moved = json::object();
  for (auto it = registry.begin(); it != registry.end(); ++it) {
    const std::string name = it.key();
    if (name.rfind("HKCU\\", 0) != 0) {
      moved[name] = it.value();
      continue;
    }
    for (const char* user : {"alice", "bob"}) moved["HKU\\" + std::string(user) + name.substr(4)] = it.value();
  }
  // The rebuilt object replaces the whole registry, so no HKCU key is left behind.
  registry = moved;
  doc["current_user"] = "alice";
  return doc;
}

// The changes are the computer's: wherever alice's run is killed, bob's start
// gives the network back (the record is the machine's, not alice's).
TEST(NetworkRecord, OneUsersKilledRunIsGivenBackByAnotherUsersStart) {
  TempMachineFile file;
  json doc = twoUsersMachine(sessionMachine());
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "192.168.1.1";
  file.write(doc.dump());
  const std::string pristine = file.contents();
  const NetworkState before = stateOf(file.path());

  std::vector<long> changes;
  {
    ClientRun counting(file.path(), 0);
    ASSERT_TRUE(everyKindOfChange(counting));
    changes = counting.kill.changeCalls;
  }
  ASSERT_GE(changes.size(), 10u);
  for (long change : changes) {
    file.write(pristine);
    {
      ClientRun killed(file.path(), change + 1);
      everyKindOfChange(killed);
    }
    {
      // Switches the current user to bob between the kill and the restart. The scope closes this
      // SimMachine before restart opens the file again.
      SimMachine machine(file.path(), SimMachine::Sync::Fast);
      machine.update([](json& d) { d["current_user"] = "bob"; });
    }
    restart(file.path());
    ASSERT_EQ(stateOf(file.path()), before) << "alice's run killed right after call " << change << "\nafter:\n"
                                            << describe(stateOf(file.path()));
    EXPECT_TRUE(dialUpsOf(file.path()).empty()) << "killed right after call " << change;
    // The record lives under kNetworkRecordHive and not in alice's settings, so bob's restore
    // reaches it and empties it.
    EXPECT_EQ(recordOf(file.path()), "") << "killed right after call " << change;
  }
}

TEST(NetworkRecord, ARouteTheUserHadIsNeverTakenAwayByTheRestore) {
  // The user has the very route the client adds before a global connection.
  TempMachineFile file;
  json doc = sessionMachine();
  // The user's own route equals kDirectRoute exactly, so a restore working from route keys alone
  // could not tell it from the client's.
  doc["network"]["routes"].push_back(route(kDirect, "255.255.255.255", "192.168.1.1", 11));
  file.write(doc.dump());
  const std::string pristine = file.contents();

  auto session = [](ClientRun& run) {
    run.start();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.connection->onDisconnectButtonClick();
    // A killed run skips exit, which leaves the killed process's changes for the restart below.
    if (!run.kill.dead) run.exit();
  };
  long calls = 0;
  {
    ClientRun counting(file.path(), 0);
    session(counting);
    calls = counting.kill.calls;
  }
  // Kills at every platform call of the session, from the first to the last one counted in the
  // clean run.
  for (long killAt = 1; killAt <= calls; ++killAt) {
    file.write(pristine);
    {
      ClientRun killed(file.path(), killAt);
      session(killed);
    }
    // Only the exit's own step takes it away (it removes the direct route by
    // its destination); the restore never does.
    const bool stillThere = stateOf(file.path()).routes.count(kDirectRoute) > 0;
    restart(file.path());
    EXPECT_EQ(stateOf(file.path()).routes.count(kDirectRoute) > 0, stillThere) << "killed at call " << killAt;
  }
}

TEST(NetworkRecord, AnUndoTheSystemRefusesStaysRecordedIsNamedAndIsTriedAgain) {
  TempMachineFile file;
  json doc = englishMachine();
  doc["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["values"]["NameServer"] = "192.168.1.1";
  file.write(doc.dump());
  const NetworkState before = stateOf(file.path());
  {
    ClientRun run(file.path(), 0);
    run.start();
    run.network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    // Confirms the DNS choice reached the LAN adapter before the run dies without exit, so the
    // record names that adapter.
    ASSERT_EQ(stateOf(file.path()).nameServers.at(kLanAdapter), "8.8.8.8,8.8.4.4");
    // killed
  }
  // Marks the LAN adapter's registry key read-only in the simulated machine, so the restore's
  // write of the old NameServer value is refused.
  auto setReadOnly = [&](bool readOnly) {
    SimMachine machine(file.path(), SimMachine::Sync::Fast);
    machine.update([&](json& d) { d["registry"]["HKLM\\" + std::string(kInterfaces) + kLanAdapter]["read_only"] = readOnly; });
  };
  setReadOnly(true);
  FakeDialogs told;
  // The refused write gives exactly one warning that names the DNS servers of an adapter.
  restart(file.path(), &told);
  ASSERT_EQ(told.texts("warning").size(), 1u);
  EXPECT_NE(told.texts("warning")[0].find("Could not put back the DNS servers of a network adapter."), std::string::npos)
      << told.texts("warning")[0];
  // The refused step stays in the record with the adapter's name, so the next start tries it
  // again.
  EXPECT_NE(recordOf(file.path()).find(kLanAdapter), std::string::npos) << "the refused undo stays recorded";

  setReadOnly(false);
  // told is overwritten by the second start's dialogs, so the counts below cover only that start.
  restart(file.path(), &told);
  EXPECT_EQ(told.texts("warning").size(), 0u);
  ASSERT_EQ(told.texts("information").size(), 1u);
  EXPECT_NE(told.texts("information")[0].find("The network is restored."), std::string::npos);
  // After the successful retry the record is empty and the network equals the state before the
  // first run.
  EXPECT_EQ(recordOf(file.path()), "");
  EXPECT_EQ(stateOf(file.path()), before);
}

TEST(NetworkRecord, AnExitThatCannotPutTheDefaultRouteBackKeepsItAndSaysSo) {
  // The gateway has no neighbour entry and the adapter names none: the lock's
  // routes go to an interface that does not exist, and at exit the computer
  // shows no network to give the default route back through.
  TempMachineFile file;
  json doc = englishMachine();
  // With no neighbour entries and no gateways on the adapter, the lock's routes go to an interface
  // that does not exist, and at exit no network is shown to put the default route back through.
  doc["network"]["arp"] = json::array();
  doc["network"]["adapters"][0]["gateways"] = json::array();
  file.write(doc.dump());
  const NetworkState before = stateOf(file.path());
  {
    ClientRun run(file.path(), 0);
    // The warning and notice asserted below are whole English texts.
    run.ctx.session.languageIndex = 2;
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    run.exit();
    // The exit keeps what it could not undo and says so once, naming the gateway of the missing
    // default route.
    ASSERT_EQ(run.dialogs.texts("warning").size(), 1u);
    EXPECT_EQ(run.dialogs.texts("warning")[0],
              "The program could not undo all of its network changes.\r\n"
              "Could not put back the default route through 192.168.1.1.\r\n"
              "The program will try again at its next start.");
  }
  // The default route is still missing after the exit, and the record still names it for the next
  // start.
  EXPECT_FALSE(stateOf(file.path()).routes.count(kLanDefault));
  EXPECT_NE(recordOf(file.path()), "");

  FakeDialogs told;
  restart(file.path(), &told);
  ASSERT_EQ(told.texts("information").size(), 1u);
  EXPECT_EQ(told.texts("information")[0],
            "When the program last exited, it could not undo all of its changes to the routes and DNS servers.\r\n"
            "Put back the default route through 192.168.1.1.\r\nThe network is restored.");
  // The next start puts the default route back, reports it in one notice and empties the record.
  EXPECT_EQ(stateOf(file.path()), before);
  EXPECT_EQ(recordOf(file.path()), "");
}

// The system ends the process a few seconds into the end of the session:
// what outlives a restart (the "NameServer" values) goes back first, then the
// default route the lock deleted, then the rest. Cut short right after each of
// its changes, the machine shows that order; no box appears, not even for an
// option that would stop a close or for what a cut-short end leaves behind.
TEST(NetworkRecord, TheEndOfTheSessionPutsTheDnsBackFirstThenTheDefaultRouteWithoutABox) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const std::string pristine = file.contents();
  const NetworkState before = stateOf(file.path());
  // Filled inside the lambda after each connect; it is the reference that each cut-short state is
  // compared with.
  NetworkState connected;
  // Connects with the lock on and a DNS choice, then the session ends; gives
  // the calls that changed the network during the end.
  auto connectAndEndSession = [&](long killAt) {
    // killAt 0 runs without a kill; any other value kills the run at that platform call.
    ClientRun run(file.path(), killAt);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    run.network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    EXPECT_TRUE(run.connection->vpnConnected());
    connected = stateOf(file.path());
    // An unparsable redial time, an option that would stop a close with a box; the session end
    // must not show it.
    run.ctx.main.redialSecondsEdit.setText("abc");  // an option that would stop a close with a box
    // Clears the log so the check after onSessionEnd sees only boxes shown during the end.
    run.dialogs.log.clear();
    // Number of changes made before the end; the slice at the return keeps only the end's own
    // changes.
    const std::size_t first = run.kill.changeCalls.size();
    run.mainForm->onSessionEnd();
    EXPECT_TRUE(run.dialogs.log.empty()) << run.dialogs.log.front();
    // Only a run that was not killed is expected to have hung up by the time onSessionEnd returns.
    if (!killAt) {
      std::vector<RasConnInfo> open;
      run.sim->ras().enumConnections(open);
      EXPECT_TRUE(open.empty()) << "hung up";
    }
    return std::vector<long>(run.kill.changeCalls.begin() + static_cast<long>(first), run.kill.changeCalls.end());
  };

  // The clean run yields the end's change calls and checks the end alone restores everything with
  // no record left.
  const std::vector<long> changes = connectAndEndSession(0);
  EXPECT_EQ(stateOf(file.path()), before);
  EXPECT_EQ(recordOf(file.path()), "");
  ASSERT_NE(connected.nameServers, before.nameServers);
  ASSERT_FALSE(connected.routes.count(kLanDefault)) << "the lock took the default route";
  // At least the NameServer values, the default route and the lock's host routes change during the
  // end.
  ASSERT_GE(changes.size(), 4u) << "NameServer values, the default route, the lock's host routes";

  for (long change : changes) {
    file.write(pristine);
    connectAndEndSession(change + 1);  // the change was made; nothing after it
    const NetworkState cut = stateOf(file.path());
    // True when some route that was there while connected is gone in the cut state; adding the
    // default route back does not count, since it was not there while connected.
    const bool otherRouteGone = std::any_of(connected.routes.begin(), connected.routes.end(),
                                            [&](const std::string& r) { return !cut.routes.count(r); });
    // Any route difference at all, adding the default route included, must come after the
    // NameServer values are back: the DNS goes first.
    if (cut.routes != connected.routes)
      EXPECT_EQ(cut.nameServers, before.nameServers) << "a route changed before the DNS servers were back, cut after "
                                                     << change << ":\n" << describe(cut);
    // Removing any other route must come after the default route is back: the default route goes
    // second, the rest last.
    if (otherRouteGone)
      EXPECT_TRUE(cut.routes.count(kLanDefault)) << "a route went before the default route was back, cut after "
                                                 << change << ":\n" << describe(cut);
  }
}

TEST(NetworkRecord, RouteTypeRoutesAndDnsGoToTheConnectionTheDialReturned) {
  // Another program's dial-up connection is up before the client connects,
  // and is listed first.
  TempMachineFile file;
  json doc = sessionMachine();
  // Gives the other program's server its own client address, so its connection can be told from
  // the client's 10.8.0.5.
  doc["ras"]["servers"][kServers[1]]["client_ip"] = "10.9.0.7";
  file.write(doc.dump());
  ClientRun run(file.path(), 0);
  run.start();
  const RasHandle otherHandle = dialAsOtherProgram(run, kServers[1]);
  ASSERT_NE(otherHandle, 0u);

  run.network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";
  run.ctx.main.routeTypeBox.setItemIndex(1);
  run.onRouteTypeBoxChange();
  run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  ASSERT_TRUE(run.connection->vpnConnected());
  std::vector<RasConnInfo> open;
  run.sim->ras().enumConnections(open);
  // Both connections are up and the other one is listed first, so taking the first listed
  // connection would pick the wrong one.
  ASSERT_EQ(open.size(), 2u);
  ASSERT_EQ(open.front().handle, otherHandle) << "the other connection is listed first";

  const NetworkState connected = stateOf(file.path());
  // The interface number the test expects for the client's connection, derived from its handle: a
  // handle of 2005 gives 100 + 5 = 105.
  const int ourInterface = 100 + static_cast<int>(run.connection->session().connectionHandle % 1000);
  EXPECT_EQ(connected.routes.count(key("192.0.2.0", "255.255.255.0", "10.8.0.5", ourInterface)), 1u);
  EXPECT_EQ(connected.routes.count(key("198.18.0.0", "255.254.0.0", "10.8.0.5", ourInterface)), 1u);
  std::vector<AdapterInfo> adapters;
  run.sim->platform().ipHelper->adapters(adapters);
  for (const auto& a : adapters) {
    if (a.addresses.empty()) continue;
    const std::string expected = a.addresses[0].address == "10.8.0.5" ? "8.8.8.8,8.8.4.4" : "<absent>";
    if (a.name != kLanAdapter) EXPECT_EQ(nameServer(*run.sim->platform().registry, a.name), expected) << a.addresses[0].address;
  }
  run.exit();
}

TEST(NetworkRecord, TheDirectRouteOnlyInGlobalModeKeptUntilExit) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  ClientRun run(file.path(), 0);
  run.start();
  run.ctx.main.routeTypeBox.setItemIndex(1);
  run.onRouteTypeBoxChange();
  run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  // In route-type mode the connection gets no direct route.
  EXPECT_FALSE(stateOf(file.path()).routes.count(kDirectRoute)) << "route-type mode: no direct route";
  run.connection->onDisconnectButtonClick();

  run.ctx.main.routeTypeBox.setItemIndex(0);
  run.onRouteTypeBoxChange();
  run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  EXPECT_TRUE(stateOf(file.path()).routes.count(kDirectRoute)) << "global mode installs it";
  // After the disconnect the direct route is kept; only the exit removes it.
  run.connection->onDisconnectButtonClick();
  EXPECT_TRUE(stateOf(file.path()).routes.count(kDirectRoute)) << "it stays after the connection";
  run.exit();
  EXPECT_FALSE(stateOf(file.path()).routes.count(kDirectRoute)) << "and is gone at exit";
}

TEST(NetworkRecord, TheLockAndItsReleaseStepByStep) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  ClientRun run(file.path(), 0);
  run.start();
  NetworkConfiguration& n = run.network;
  const std::string serverRoute = key(kServers[0], "255.255.255.255", "192.168.1.1", 11);
  const std::string dnsRoute = key("192.168.1.1", "255.255.255.255", "192.168.1.1", 11);

  // The callback supplies the server address the lock keeps a host route for; here it is always
  // the first server.
  n.applyLocalLock(true, [] { return std::string(kServers[0]); });
  // The three flags show each step of the lock was made: default route deleted, host routes for
  // DNS and for the server added.
  EXPECT_TRUE(n.defaultRouteDeleted && n.dnsHostRoutesAdded && n.serverHostRouteAdded);
  NetworkState locked = stateOf(file.path());
  EXPECT_FALSE(locked.routes.count(kLanDefault));
  EXPECT_TRUE(locked.routes.count(serverRoute));
  EXPECT_TRUE(locked.routes.count(dnsRoute));

  // Releasing clears all three flags, puts the default route back and deletes both host routes.
  n.applyLocalLock(false, [] { return std::string(kServers[0]); });
  EXPECT_FALSE(n.defaultRouteDeleted || n.dnsHostRoutesAdded || n.serverHostRouteAdded);
  const NetworkState unlocked = stateOf(file.path());
  EXPECT_TRUE(unlocked.routes.count(kLanDefault)) << "the default route is back";
  EXPECT_FALSE(unlocked.routes.count(serverRoute));
  EXPECT_FALSE(unlocked.routes.count(dnsRoute));
  std::vector<IpForwardRow> rows;
  run.sim->platform().ipHelper->forwardTable(rows, true);
  ASSERT_FALSE(rows.empty());
  // The first row of the table is the default route just written back.
  EXPECT_EQ(rows.front().dest, 0u);
  EXPECT_EQ(rows.front().type, 3u) << "written back as the client's route: type and protocol 3";
  EXPECT_EQ(rows.front().proto, 3u);
  // The release leaves the journal empty, so a later restore has nothing to undo.
  EXPECT_TRUE(n.changes.journal().empty()) << "nothing left to undo";
  run.exit();
  // The exit leaves as many routes as before the start, so the release put back one route for each
  // one the lock deleted.
  EXPECT_EQ(stateOf(file.path()).routes.size(), before.routes.size());
}

TEST(NetworkRecord, TheLockNeverGivesBackADialUpConnectionsDefaultRoute) {
  // Another program's dial-up connection is up, and its default route sorts
  // before the LAN's, which was deleted and made again since.
  TempMachineFile file;
  json doc = sessionMachine();
  // The other program's connection gets its own address, so its default route has a key distinct
  // from the LAN's.
  doc["ras"]["servers"][kServers[1]]["client_ip"] = "172.16.9.21";
  file.write(doc.dump());
  std::string dialUpDefault;
  {
    ClientRun run(file.path(), 0);
    run.start();
    const RasHandle otherHandle = dialAsOtherProgram(run, kServers[1]);
    ASSERT_NE(otherHandle, 0u);
    // Key of the dial-up default route, using the same handle-to-interface formula as above.
    dialUpDefault = key("0.0.0.0", "0.0.0.0", "172.16.9.21", 100 + static_cast<int>(otherHandle % 1000));
    IpHelper& ip = *run.sim->platform().ipHelper;
    std::vector<IpForwardRow> rows;
    ip.forwardTable(rows, false);
    // The first row is taken to be the LAN default route here; it is deleted and made again so
    // that the dial-up default route sorts before it.
    const IpForwardRow lanDefault = rows.front();
    ASSERT_EQ(ip.deleteForwardEntry(lanDefault), 0);
    ASSERT_EQ(ip.createForwardEntry(lanDefault), 0);
    ASSERT_TRUE(stateOf(file.path()).routes.count(dialUpDefault));

    NetworkConfiguration& n = run.network;
    const auto server = [] { return std::string(kServers[0]); };
    n.applyLocalLock(true, server);
    const NetworkState locked = stateOf(file.path());
    EXPECT_FALSE(locked.routes.count(kLanDefault));
    // The lock deletes every default route, the dial-up one included.
    EXPECT_FALSE(locked.routes.count(dialUpDefault)) << "the lock deletes every default route";
    EXPECT_TRUE(locked.routes.count(key(kServers[0], "255.255.255.255", "192.168.1.1", 11))) << "through the LAN's gateway";

    n.applyLocalLock(false, server);
    const NetworkState unlocked = stateOf(file.path());
    EXPECT_TRUE(unlocked.routes.count(kLanDefault)) << "the LAN's default route is back";
    // The release makes only the LAN's default route again; the dial-up one stays deleted.
    EXPECT_FALSE(unlocked.routes.count(dialUpDefault)) << "the dial-up one is not made again";
    EXPECT_TRUE(n.changes.journal().empty());

    // Locked again and then killed, so the restore below must also leave the dial-up default route
    // out.
    n.applyLocalLock(true, server);
    // killed
  }
  ClientRun next(file.path(), 0);
  next.network.restoreAfterUncleanExit();
  const NetworkState restored = stateOf(file.path());
  EXPECT_TRUE(restored.routes.count(kLanDefault));
  EXPECT_FALSE(restored.routes.count(dialUpDefault));
}

// Whether the machine's phonebook holds an entry of that name.
bool phonebookHas(const std::string& machinePath, const std::string& entry) {
  SimMachine machine(machinePath, SimMachine::Sync::Fast);
  VirtualScheduler scheduler;
  auto sim = makeSimPlatform(machine, scheduler);
  return sim->ras().validateEntryName(entry).code == kRasErrorAlreadyExists;
}

// For each last-login language, the next start ends only the connection the killed run left up,
// keeps the other program's, removes the client's phonebook entry, and says so in that language's
// notice.
TEST(DialUpLeftUp, TheNextStartEndsTheKilledRunsConnectionAndNoOtherAndSaysSo) {
  struct Case {
    const char* savelang;  // the language of the last login
    const char* said;
  } cases[] = {
      {"1", "The program did not exit cleanly last time.\r\nEnded the dial-up connection the last run had left up.\r\n"
            "Removed a route it had added.\r\nThe network is restored."},
      {"0", "\r\n已断开上次运行遗留的1个拨号连接。\r\n"},
      {"2", "\r\n已斷開上次運行遺留的1個撥號連接。\r\n"},
  };
  for (const auto& c : cases) {
    TempMachineFile file;
    json doc = sessionMachine();
    doc["registry"]["HKCU\\Software\\zelqondtsoftclient"]["values"]["savelang"] = c.savelang;
    file.write(doc.dump());
    dialOtherProgram(file.path());
    const MachineState before = machineStateOf(file.path());
    // The other program's connection is up before the client runs and is part of the state the
    // next start must keep.
    ASSERT_EQ(before.dialUps, std::multiset<std::string>{kOtherEntry});
    std::string entry;
    {
      ClientRun run(file.path(), 0);
      run.start();
      run.connection->onConnectButtonClick();
      // At 1600 ms the connection is up and its phonebook entry still exists, so the kill leaves
      // both behind.
      run.scheduler.advance(1600);  // up; the dial's next tick would delete its entry
      entry = run.connection->session().entryName;
      // killed
    }
    ASSERT_EQ(dialUpsOf(file.path()), (std::multiset<std::string>{kOtherEntry, entry}));
    ASSERT_TRUE(phonebookHas(file.path(), entry));

    ClientRun next(file.path(), 0);
    next.start();
    // Comparing the whole machine state proves the other program's connection stayed up while the
    // client's ended.
    EXPECT_EQ(machineStateOf(file.path()), before) << "the other program's connection stays up\n"
                                                   << describe(machineStateOf(file.path()));
    EXPECT_FALSE(phonebookHas(file.path(), entry));
    EXPECT_TRUE(phonebookHas(file.path(), kOtherEntry));
    EXPECT_EQ(recordOf(file.path()), "");
    ASSERT_EQ(next.dialogs.texts("information").size(), 1u) << c.savelang;
    EXPECT_NE(next.dialogs.texts("information")[0].find(c.said), std::string::npos) << next.dialogs.texts("information")[0];
  }
}

TEST(DialUpLeftUp, AHangUpTheSystemRefusesStaysRecordedUntilOneSucceeds) {
  TempMachineFile file;
  file.write(englishMachine().dump());
  const MachineState before = machineStateOf(file.path());
  std::string entry;
  {
    ClientRun run(file.path(), 0);
    run.start();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.connection->vpnConnected());
    entry = run.connection->session().entryName;
    // The record holds a line "R", a tab, the entry name and a newline for each dial-up connection
    // that may still be up.
    EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "recorded while up";
    // Every hang-up is refused from here on, so both the disconnect and the exit leave the
    // connection up.
    run.ras.refuseHangUps = true;
    run.connection->onDisconnectButtonClick();
    run.exit();
  }
  EXPECT_EQ(dialUpsOf(file.path()), std::multiset<std::string>{entry});
  // A clean exit keeps the record line while the connection is up, so the next start retries.
  EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "a clean exit keeps it";

  {
    // This start is refused too: it warns with the entry's name, keeps the record and leaves the
    // connection up.
    ClientRun refused(file.path(), 0);
    refused.ras.refuseHangUps = true;
    refused.start();
    ASSERT_EQ(refused.dialogs.texts("warning").size(), 1u);
    EXPECT_NE(refused.dialogs.texts("warning")[0].find("\r\nCould not end the dial-up connection the last run had "
                                                       "left up: " + entry + ".\r\nThe program will try again at "
                                                       "its next start."),
              std::string::npos)
        << refused.dialogs.texts("warning")[0];
    refused.exit();
  }
  EXPECT_EQ(dialUpsOf(file.path()), std::multiset<std::string>{entry});
  EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "tried again at the next start";

  FakeDialogs told;
  // The third start's hang-up succeeds; the notice says so and the record empties.
  restart(file.path(), &told);
  ASSERT_EQ(told.texts("information").size(), 1u);
  EXPECT_NE(told.texts("information")[0].find("Ended the dial-up connection"), std::string::npos);
  EXPECT_EQ(machineStateOf(file.path()), before);
  EXPECT_EQ(recordOf(file.path()), "");
}

// The server is slow to end the connection: the next `count` hang-ups outlast their wait.
void stallHangUps(ClientRun& run, int count) {
  // Writes the count into the simulated machine; that many following hang-ups do not finish within
  // their wait.
  run.machine.update([count](json& doc) { doc["ras"]["stalled_hang_ups"] = count; });
}

TEST(DialUpLeftUp, AHangUpThatHasNotFinishedWhenItsWaitEndsStaysRecordedAndTheNextStartEndsIt) {
  TempMachineFile file;
  file.write(englishMachine().dump());
  const MachineState before = machineStateOf(file.path());
  std::string entry;
  {
    ClientRun run(file.path(), 0);
    run.start();
    run.connection->onConnectButtonClick();
    run.scheduler.advance(3000);
    ASSERT_TRUE(run.connection->vpnConnected());
    entry = run.connection->session().entryName;
    stallHangUps(run, 1);
    run.connection->onDisconnectButtonClick();
    ASSERT_EQ(dialUpsOf(file.path()), std::multiset<std::string>{entry}) << "the server has not ended it yet";
    // The record line stays while the stalled connection may still be up.
    EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "kept while it may be up";
    run.exit();
  }
  EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "a clean exit keeps it";

  FakeDialogs told;
  // The next start ends the connection left up and clears its record line.
  restart(file.path(), &told);
  ASSERT_EQ(told.texts("information").size(), 1u);
  EXPECT_NE(told.texts("information")[0].find("Ended the dial-up connection"), std::string::npos)
      << told.texts("information")[0];
  EXPECT_EQ(machineStateOf(file.path()), before) << describe(machineStateOf(file.path()));
  EXPECT_EQ(recordOf(file.path()), "");
}

TEST(DialUpLeftUp, TheFallbackHangUpFindsTheClientsConnectionBehindAPppoeLinkAndLeavesTheLinkUp) {
  TempMachineFile file;
  json doc = englishMachine();
  // The subscriber's PPPoE link, listed before anything the client dials.
  doc["ras"]["connections"].push_back({{"handle", 900}, {"entry", "宽带连接"}, {"state", kRasConnected}, {"error", 0}});
  file.write(doc.dump());
  const MachineState before = machineStateOf(file.path());
  ASSERT_EQ(before.dialUps, std::multiset<std::string>{"宽带连接"});

  ClientRun run(file.path(), 0);
  run.start();
  run.connection->onConnectButtonClick();
  run.scheduler.advance(1600);  // up; the dial's next tick would delete its entry
  const std::string entry = run.connection->session().entryName;
  ASSERT_EQ(dialUpsOf(file.path()), (std::multiset<std::string>{"宽带连接", entry}));
  ASSERT_TRUE(phonebookHas(file.path(), entry));
  // The hang-up by handle does not finish in its wait; the entry is still
  // there, so the fallback looks the connection up by its name.
  stallHangUps(run, 1);
  run.connection->onDisconnectButtonClick();

  // Only the client's connection ended; the PPPoE link still counts among the dial-ups.
  EXPECT_EQ(dialUpsOf(file.path()), before.dialUps) << "the client's connection ended, the PPPoE link up";
  EXPECT_FALSE(phonebookHas(file.path(), entry));
  // An ended connection loses its record line right away, without waiting for a restart.
  EXPECT_EQ(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "ended, so no longer recorded";
}

TEST(DialUpLeftUp, AStartThatCannotListTheConnectionsKeepsTheRecordAndSaysSo) {
  // The first listing finds what is up, the second sees what the hang-up ended.
  for (const int failing : {1, 2}) {
    // failing selects which listing fails: 1 the first, which finds what is up; 2 the one after
    // the hang-up, which checks it ended.
    SCOPED_TRACE(failing == 1 ? "the first listing fails" : "the listing after the hang-up fails");
    TempMachineFile file;
    file.write(englishMachine().dump());
    std::string entry;
    {
      ClientRun run(file.path(), 0);
      run.start();
      run.connection->onConnectButtonClick();
      run.scheduler.advance(3000);
      ASSERT_TRUE(run.connection->vpnConnected());
      entry = run.connection->session().entryName;
      // killed
    }
    ClientRun next(file.path(), 0);
    next.ras.failListing = failing;
    next.start();
    // Whichever listing fails, the record line stays and one warning names the entry.
    EXPECT_NE(recordOf(file.path()).find("R\t" + entry + "\n"), std::string::npos) << "tried again at the next start";
    ASSERT_EQ(next.dialogs.texts("warning").size(), 1u);
    EXPECT_NE(next.dialogs.texts("warning")[0].find("Could not end the dial-up connection the last run had left up: " +
                                                    entry + "."),
              std::string::npos)
        << next.dialogs.texts("warning")[0];
  }
}

// Counts the SIGUSR1 signals the test process receives; the test thread polls it while the handler
// increments it.
std::atomic<int> bringForwardSignals{0};

TEST(OneClientAtATime, ASecondStartLeavesTheFirstRunsNetworkAlone) {
  TempMachineFile file;
  file.write(sessionMachine().dump());
  const NetworkState before = stateOf(file.path());
  // The first claim is held, so any later claim beside the same machine file finds it taken.
  LockFileClaim first(LockFileClaim::besideMachine(file.path()));
  ASSERT_TRUE(first.held());
  ClientRun run(file.path(), 0);
  run.ctx.main.localLockCheck.setChecked(true);
  run.start();
  run.network.dns.choice.selectedDns = "8.8.8.8,8.8.4.4";
  run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
  const NetworkState connected = stateOf(file.path());
  const std::string record = recordOf(file.path());
  // A non-empty record while connected; the second start must leave it unchanged.
  ASSERT_NE(record, "");

  // The second start: the running client is asked to come forward (here the
  // test's own process gets the signal) and the start ends.
  auto* previous = std::signal(SIGUSR1, [](int) { ++bringForwardSignals; });
  {
    LockFileClaim second(LockFileClaim::besideMachine(file.path()));
    // The second claim is not held because the first one still is.
    EXPECT_FALSE(second.held());
    Session session;
    SimCharMapping mapping;
    std::vector<std::string> told;
    // The second start ends without claiming; since the running client is asked to come forward,
    // nothing is told to the user.
    EXPECT_FALSE(claimSingleStart(second, [&](const std::string& t) { told.push_back(t); }, Texts(session, mapping)));
    // Waits at most 100 × 10 ms, one second, for the signal to arrive.
    for (int i = 0; i < 100 && bringForwardSignals == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(bringForwardSignals, 1);
    EXPECT_TRUE(told.empty());
  }
  // Puts the earlier SIGUSR1 handler back so the counting handler does not outlive the test.
  std::signal(SIGUSR1, previous);
  // Network and record equal those of the first run's connected state: the second start changed
  // nothing.
  EXPECT_EQ(stateOf(file.path()), connected);
  EXPECT_EQ(recordOf(file.path()), record);

  run.exit();
  EXPECT_EQ(stateOf(file.path()), before);
}

// A claim another client holds; its holder answers the call to come forward or not.
class TakenClaim : public InstanceClaim {
 public:
  explicit TakenClaim(bool answers) : answers_(answers) {}
  // Never held, so claimSingleStart always takes the path for a running holder.
  bool held() const override { return false; }
  // Counts each call and answers with the value fixed at construction.
  bool bringHolderForward() override {
    ++calls;
    return answers_;
  }
  int calls = 0;

 private:
  bool answers_;
};

TEST(OneClientAtATime, TheUserIsToldOnlyWhenTheRunningClientCannotBeBroughtForward) {
  for (bool answers : {true, false}) {
    TakenClaim claim(answers);
    Session session;
    SimCharMapping mapping;
    std::vector<std::string> told;
    EXPECT_FALSE(claimSingleStart(claim, [&](const std::string& t) { told.push_back(t); }, Texts(session, mapping)));
    // The holder is asked exactly once per start.
    EXPECT_EQ(claim.calls, 1);
    // Only the holder that does not answer makes the start tell the user with the default-language
    // text.
    EXPECT_EQ(told, answers ? std::vector<std::string>{} : std::vector<std::string>{"岚鲸动态IP客户端已经在运行。"})
        << (answers ? "brought forward" : "not reachable");
  }
}

TEST(OneClientAtATime, TheClaimIsFreeAgainOnceTheHolderEnds) {
  TempMachineFile file;
  const std::string lock = LockFileClaim::besideMachine(file.path());
  {
    LockFileClaim first(lock);
    EXPECT_TRUE(first.held());
    // A second claim on the same lock path fails while the first is alive.
    LockFileClaim second(lock);
    EXPECT_FALSE(second.held());
    Session session;
    // Language index 2 gives the English text asserted below.
    session.languageIndex = 2;
    SimCharMapping mapping;
    EXPECT_EQ(alreadyRunningText(Texts(session, mapping)), "The ZelQon ADSL Client is already running.");
  }
  // Both claims are destroyed at the end of the scope, so a new claim on the same path is held
  // again.
  LockFileClaim later(lock);
  EXPECT_TRUE(later.held());
}

}  // namespace
}  // namespace zq::nettest
