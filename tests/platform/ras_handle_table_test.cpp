// The dialer backend's handle table: a hang-up may run on a blocking call's
// worker and on the window's thread at once, each looking its handle up,
// calling the system without the table's lock and then forgetting the handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "platform/ras_handle_table.h"

namespace zq {
namespace {

void* connectionNumber(std::uintptr_t n) { return reinterpret_cast<void*>(n * 16); }

TEST(RasHandleTable, TwoThreadsHangingUpTheSameConnectionsLeaveItConsistent) {
  constexpr int kConnections = 300;
  for (int round = 0; round < 20; ++round) {
    RasHandleTable table;
    std::vector<RasHandle> dialled;
    for (int i = 1; i <= kConnections; ++i) {
      RasDialContext& dial = table.startDial(std::make_unique<RasDialContext>());
      table.dialed(dial.handle, connectionNumber(i));
      dialled.push_back(dial.handle);
    }
    // Both threads hang up every connection (the worker's hang-up and the one
    // the end of the session runs meanwhile); the window's thread enumerates
    // new connections at the same time.
    auto hangUpAll = [&] {
      for (RasHandle h : dialled) {
        if (table.lookup(h)) std::this_thread::yield();  // the system's hang-up, without the lock
        table.forget(h);
      }
    };
    std::vector<RasHandle> found;
    std::thread worker(hangUpAll);
    std::thread window(hangUpAll);
    for (int i = 1; i <= kConnections; ++i) found.push_back(table.remember(connectionNumber(kConnections + i)));
    worker.join();
    window.join();

    for (RasHandle h : dialled) EXPECT_EQ(table.lookup(h), nullptr) << "handle " << h;
    EXPECT_EQ(table.connectionsKnown(), static_cast<std::size_t>(kConnections));
    std::set<RasHandle> distinct(found.begin(), found.end());
    distinct.insert(dialled.begin(), dialled.end());
    ASSERT_EQ(distinct.size(), 2u * kConnections) << "no handle handed out twice";
    for (int i = 0; i < kConnections; ++i) EXPECT_EQ(table.lookup(found[i]), connectionNumber(kConnections + i + 1));
    table.releaseFinishedDials();
    EXPECT_EQ(table.dialsKept(), 0u) << "every dial's connection is gone, so is its context";
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(RasHandleTable, ADialKeepsItsContextUntilNoNotificationCanFollow) {
  RasHandleTable table;
  RasDialContext& up = table.startDial(std::make_unique<RasDialContext>());
  RasDialContext& failed = table.startDial(std::make_unique<RasDialContext>());
  RasDialContext& stuck = table.startDial(std::make_unique<RasDialContext>());
  EXPECT_NE(up.handle, failed.handle);
  table.dialed(up.handle, connectionNumber(1));
  table.dialFailed(failed.handle, true);      // no connection left: nothing more can come
  table.dialFailed(stuck.handle, false);      // a connection the system would not release
  EXPECT_EQ(table.remember(connectionNumber(1)), up.handle) << "a known connection keeps its handle";
  table.releaseFinishedDials();
  EXPECT_EQ(table.dialsKept(), 2u);
  up.finished.store(true);  // the notifier's last call
  table.releaseFinishedDials();
  EXPECT_EQ(table.dialsKept(), 1u);
  EXPECT_EQ(table.lookup(stuck.handle), nullptr);
  stuck.finished.store(true);  // else the table leaves it allocated at its end, as it must
}

}  // namespace
}  // namespace zq
