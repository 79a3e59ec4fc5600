// A computer whose only way out is a PPPoE link, with the local-network lock
// on: the lock's routes go on the link's own interface (a PPP link has no
// neighbour entry), so every dial reaches the server, and the link's default
// route comes back at the lock's release, at exit and after a kill. Both forms
// of the link's default route are run: next hop the link's own address, and
// 0.0.0.0 (on-link).
#include <gtest/gtest.h>

#include "client_run.h"

namespace zq::nettest {
namespace {

constexpr const char* kPppoeForms[] = {"172.16.9.21", "0.0.0.0"};

json pppoeSessionMachine(const std::string& nextHop) {
  json doc = pppoeOnlyMachine(nextHop);
  json users{{"demo", "demo123"}};
  for (const char* s : kServers) doc["ras"]["servers"][s] = {{"users", users}, {"connect_ms", 1500}, {"client_ip", "10.8.0.5"}};
  return doc;
}

void connect(ClientRun& run) {
  run.connection->onConnectButtonClick();
  run.scheduler.advance(3000);
}

TEST(PppoeOnlyComputer, TheLockKeepsEveryDialOnTheLinkAndTheExitGivesTheLinkBack) {
  for (const char* hop : kPppoeForms) {
    SCOPED_TRACE(std::string("the link's default route via ") + hop);
    TempMachineFile file;
    file.write(pppoeSessionMachine(hop).dump());
    const NetworkState before = stateOf(file.path());
    const std::string linkDefault = key("0.0.0.0", "0.0.0.0", hop, 101);
    {
      ClientRun run(file.path(), 0);
      run.ctx.main.localLockCheck.setChecked(true);
      run.ctx.main.redialCheck.setChecked(true);
      run.start();
      connect(run);
      ASSERT_TRUE(run.connection->vpnConnected()) << run.ctx.main.statusLabel.text();
      EXPECT_FALSE(hasRoute(file.path(), linkDefault)) << "locked";
      EXPECT_TRUE(hasRoute(file.path(), key(kServers[0], "255.255.255.255", hop, 101)))
          << describe(stateOf(file.path()));

      // The line drops: the redial reaches the server through the link too.
      const RasHandle first = run.connection->session().connectionHandle;
      run.sim->ras().dropConnection(first);
      run.scheduler.advance(30000);
      EXPECT_TRUE(run.connection->vpnConnected()) << run.ctx.main.statusLabel.text();
      EXPECT_NE(run.connection->session().connectionHandle, first);

      run.connection->onDisconnectButtonClick();
      EXPECT_FALSE(hasRoute(file.path(), linkDefault)) << "locked while disconnected";
      connect(run);
      EXPECT_TRUE(run.connection->vpnConnected()) << run.ctx.main.statusLabel.text();
      run.exit();
    }
    EXPECT_EQ(stateOf(file.path()), before) << describe(stateOf(file.path()));

    // A clean exit left nothing for the next start to undo.
    ClientRun next(file.path(), 0);
    next.start();
    for (const auto& line : next.dialogs.log) EXPECT_NE(line.rfind("information:", 0), 0u) << line;
  }
}

TEST(PppoeOnlyComputer, KilledWhileConnectedTheNextStartGivesTheLinkBack) {
  for (const char* hop : kPppoeForms) {
    SCOPED_TRACE(std::string("the link's default route via ") + hop);
    TempMachineFile file;
    file.write(pppoeSessionMachine(hop).dump());
    const NetworkState before = stateOf(file.path());
    {
      ClientRun run(file.path(), 0);
      run.ctx.main.localLockCheck.setChecked(true);
      run.start();
      connect(run);
      ASSERT_TRUE(run.connection->vpnConnected()) << run.ctx.main.statusLabel.text();
      // killed: no exit
    }
    EXPECT_NE(stateOf(file.path()), before);
    ClientRun next(file.path(), 0);
    next.start();
    EXPECT_EQ(stateOf(file.path()), before) << describe(stateOf(file.path()));
    // And the restarted client dials through the link again.
    next.ctx.main.localLockCheck.setChecked(true);
    connect(next);
    EXPECT_TRUE(next.connection->vpnConnected()) << next.ctx.main.statusLabel.text();
    next.exit();
    EXPECT_EQ(stateOf(file.path()), before) << describe(stateOf(file.path()));
  }
}

TEST(PppoeOnlyComputer, TheLocksReleaseGivesTheLinkBack) {
  for (const char* hop : kPppoeForms) {
    SCOPED_TRACE(std::string("the link's default route via ") + hop);
    TempMachineFile file;
    file.write(pppoeSessionMachine(hop).dump());
    const std::string linkDefault = key("0.0.0.0", "0.0.0.0", hop, 101);
    ClientRun run(file.path(), 0);
    run.ctx.main.localLockCheck.setChecked(true);
    run.start();
    connect(run);
    run.connection->onDisconnectButtonClick();
    ASSERT_FALSE(hasRoute(file.path(), linkDefault));

    // Off: the next connect gives the link's default route back before it dials.
    run.ctx.main.localLockCheck.setChecked(false);
    run.connection->onConnectButtonClick();
    EXPECT_TRUE(hasRoute(file.path(), linkDefault)) << describe(stateOf(file.path()));
    run.scheduler.advance(3000);
    EXPECT_TRUE(run.connection->vpnConnected()) << run.ctx.main.statusLabel.text();
    run.exit();
  }
}

}  // namespace
}  // namespace zq::nettest
