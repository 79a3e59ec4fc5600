// The batch latency test (real worker and pool threads over a scripted echo,
// results delivered through the user-interface queue) and the single test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/latency_checks.h"

namespace zq {
namespace {

using ::testing::ElementsAre;

// Builds four rows, L-a to L-d, with addresses ip:a to ip:d, and puts the same names in the line
// combo with the first selected.
class BatchTestFixture : public ::testing::Test {
 protected:
  BatchTestFixture() {
    std::vector<LineRecord> rows;
    for (const char* n : {"a", "b", "c", "d"}) {
      LineRecord r;
      r.name = std::string("L-") + n;
      r.ip = std::string("ip:") + n;
      rows.push_back(r);
      names.push_back(r.name);
    }
    list.assign(rows);
    m.lineBox.setItems(names);
    m.lineBox.setItemIndex(0);
  }
  // The dialer state and the minimise option are read from fixture fields at each call, so a test
  // can change them while timers run.
  LatencyCallbacks callbacks() {
    LatencyCallbacks cb;
    cb.dialerStateText = [this] { return dialerState; };
    cb.trayAfterConnectCheck = [this] { return minimiseOption; };
    cb.decodeAddress = test::fakeDecode;
    return cb;
  }
  std::string delayOf(const std::string& name) const {
    for (const auto& r : list.rows())
      if (r.record.name == name) return r.record.delay;
    return "?";
  }
  std::vector<std::string> delays() const {
    std::vector<std::string> d;
    for (const auto& r : list.rows()) d.push_back(r.record.delay);
    return d;
  }
  // A row counts as measured once its delay is no longer "NA".
  bool allMeasured() const {
    for (const auto& r : list.rows())
      if (r.record.delay == "NA") return false;
    return true;
  }

  // tester is declared last so that the list, pingForm and the fields its callbacks read exist
  // when it is built.
  test::CatalogueWorld w;
  MainControls& m = w.ctx.main;
  LineList list;
  std::vector<std::string> names;
  std::string dialerState = "Dialing";
  bool minimiseOption = false;
  PingForm pingForm{w.ctx};
  LatencyChecks tester{w.ctx, list, pingForm, callbacks(), LatencySettings{std::chrono::milliseconds(50), 2, 4}};
};

TEST_F(BatchTestFixture, ShowsNinetyPercentOfTheRoundTripAndSortsByDelay) {
  w.echo.answer("ip:a", 111);
  w.echo.answer("ip:b", 100);
  w.echo.answer("ip:c", 1);
  w.echo.answer("ip:d", 0);
  list.setSortState(0, false);
  // Starting sets the pause caption, enables the sort timer and sorts by column 1 ascending.
  tester.onBatchTestButtonClick();
  EXPECT_EQ(m.batchTestButton.text(), "暂停测速");
  EXPECT_TRUE(w.ctx.timers.batchSortTimer.enabled());
  EXPECT_EQ(list.sortColumn(), 1);
  EXPECT_TRUE(list.ascending());
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return allMeasured(); }));
  // The shown delay is 90% of the round trip, rounded down: 111 gives 99.9, shown as 99; 100 gives
  // 90; 1 gives 0.9, shown as 0.
  EXPECT_EQ(delayOf("L-a"), "99");
  EXPECT_EQ(delayOf("L-b"), "90");
  EXPECT_EQ(delayOf("L-c"), "0");
  EXPECT_EQ(delayOf("L-d"), "0");
  const EchoParams p = w.echo.lastParams();
  // Batch echoes carry 56 bytes, a TTL of 64 and a 4000 ms timeout.
  EXPECT_EQ(p.payloadSize, 56);
  EXPECT_EQ(p.ttl, 64);
  EXPECT_EQ(p.timeoutMs, 4000);

  // A second click pauses: the caption goes back and the timer stops. The worker then ends, and a
  // last sort leaves 0, 0, 90, 99.
  tester.onBatchTestButtonClick();
  EXPECT_EQ(m.batchTestButton.text(), "批量测速");
  EXPECT_FALSE(w.ctx.timers.batchSortTimer.enabled());
  EXPECT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));
  EXPECT_THAT(delays(), ElementsAre("0", "0", "90", "99"));  // kept after the pause
}

TEST_F(BatchTestFixture, Timer1ReSortsTheListEveryTwoSeconds) {
  w.echo.answer("ip:a", 111);
  w.echo.answer("ip:b", 100);
  w.echo.answer("ip:c", 1);
  w.echo.answer("ip:d", 0);
  tester.onBatchTestButtonClick();
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return allMeasured(); }));

  // Quiet the worker and the echo tasks without the pause's own sort: their
  // end-of-pass sorts and late results, queued or to come, change nothing, and
  // only the timer, still running, is left to sort.
  list.batchTesting = false;
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));
  // Drains work already posted, so no queued sort runs after the rows are reordered.
  w.scheduler.runDue();
  ASSERT_TRUE(w.ctx.timers.batchSortTimer.enabled());

  // Put the rows out of order, then let virtual time pass.
  const char* reversed[] = {"99", "90", "0", "0"};
  for (int i = 0; i < list.count(); ++i) list.update(list.at(i).id, [&](LineRecord& record) { record.delay = reversed[i]; });
  // At 1999 ms of virtual time the timer has not fired; one more millisecond reaches two seconds
  // and it re-sorts.
  w.scheduler.advance(1999);
  EXPECT_THAT(delays(), ElementsAre("99", "90", "0", "0"));
  w.scheduler.advance(1);
  EXPECT_THAT(delays(), ElementsAre("0", "0", "90", "99"));
}

TEST_F(BatchTestFixture, FailedEchoWritesTheFailureTextAndCountsLosses) {
  struct Case {
    int languageIndex;
    const char* failure;
  };
  for (const Case& c : {Case{1, "禁ping"}, Case{2, "Unknown"}, Case{3, "[T]禁ping"}}) {
    w.ctx.session.languageIndex = c.languageIndex;
    // Clears the rows left from the previous language's run.
    list.assign({});
    std::vector<LineRecord> rows(2);
    rows[0].name = "up";
    rows[0].ip = "ip:up";
    rows[1].name = "down";
    rows[1].ip = "ip:down";  // no reply scripted: time-out
    list.assign(rows);
    w.echo.answer("ip:up", 300);
    m.batchTestButton.setText("");
    tester.onBatchTestButtonClick();
    auto lost = [&] {
      for (const auto& r : list.rows())
        if (r.record.name == "down") return r.record.lostTimes;
      return 0;
    };
    // A timed-out echo counts one loss per pass, so waiting for two losses proves the worker made
    // at least two passes.
    ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return lost() >= 2 && delayOf("up") != "NA"; }));
    tester.onBatchTestButtonClick();  // pause re-sorts
    ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));
    EXPECT_EQ(list.at(0).record.name, "up");
    // 300 ms is shown as 270. The failure text, chosen by languageIndex, sorts after any delay,
    // and the line that replied keeps a loss count of 0.
    EXPECT_EQ(list.at(0).record.delay, "270");
    EXPECT_EQ(list.at(1).record.delay, c.failure);
    EXPECT_EQ(list.at(0).record.lostTimes, 0);
  }
}

// An error report (destination unreachable and the like) comes back fast and is
// counted as a reply by the system; taken for a delay, a dead line would sort first.
TEST_F(BatchTestFixture, AnErrorReportIsAFailureNotADelay) {
  // Delays of 300, 50 and 120 show as 270, 45 and 108. L-b's reply has echoAnswer false, so
  // despite its 2 ms it gets the failure text and a loss, and it sorts last.
  w.echo.answer("ip:a", 300);
  w.echo.set("ip:b", EchoResult{.replies = 1, .roundTripMs = 2, .error = false, .echoAnswer = false});
  w.echo.answer("ip:c", 50);
  w.echo.answer("ip:d", 120);
  tester.onBatchTestButtonClick();
  auto lostOfB = [&] {
    for (const auto& r : list.rows())
      if (r.record.name == "L-b") return r.record.lostTimes;
    return 0;
  };
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return allMeasured() && lostOfB() >= 1; }));
  tester.onBatchTestButtonClick();  // pause re-sorts
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));
  EXPECT_THAT(delays(), ElementsAre("45", "108", "270", "禁ping"));
  EXPECT_EQ(list.at(3).record.name, "L-b");
}

TEST_F(BatchTestFixture, PauseDropsResultsStillInFlight) {
  w.echo.answer("ip:a", 20);
  w.echo.answer("ip:b", 20);
  w.echo.answer("ip:c", 20);
  w.echo.answer("ip:d", 20);
  // The closed gate holds every echo inside the scripted call, keeping results in flight while the
  // pause is clicked.
  w.echo.closeGate();
  tester.onBatchTestButtonClick();
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return w.echo.calls() >= 2; }));
  tester.onBatchTestButtonClick();
  EXPECT_EQ(m.batchTestButton.text(), "批量测速");  // at once, while echoes still wait
  // Releasing the echoes lets their results arrive after the pause; the expected delays show they
  // are dropped.
  w.echo.openGate();
  ASSERT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));
  // Gives late results time to be posted, so the runDue below would apply them if they were not
  // dropped.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  w.scheduler.runDue();
  EXPECT_THAT(delays(), ElementsAre("NA", "NA", "NA", "NA"));

  // A result of the current (first) run for a row that is gone (the list was
  // refilled) finds nothing.
  list.batchTesting = true;
  // 999 matches no row, so this result changes nothing even though batchTesting is set.
  tester.processProbe(ProbeJob{999, "ip:a", 1});
  w.scheduler.runDue();
  list.batchTesting = false;
  EXPECT_THAT(delays(), ElementsAre("NA", "NA", "NA", "NA"));
}

TEST_F(BatchTestFixture, NothingStartsWithoutLines) {
  m.lineBox.clear();
  tester.onBatchTestButtonClick();
  // With no line in the combo, the click only asks for focus: no test starts and the caption
  // stays.
  EXPECT_EQ(m.lineBox.focusRequests(), 1);
  EXPECT_FALSE(list.batchTesting);
  EXPECT_FALSE(tester.workerRunning());
  EXPECT_EQ(m.batchTestButton.text(), "批量测速");
}

TEST_F(BatchTestFixture, ConnectionSeenByTimer2StopsEverything) {
  w.ctx.session.loginUser = "alice";
  w.ctx.session.accountInfo = "到期 2027-01-01";
  m.caption = "岚鲸动态IP官方版 v2020.5";
  minimiseOption = true;
  tester.onBatchTestButtonClick();
  w.ctx.timers.trayMinimizeTimer.setEnabled(true);
  // Each second of virtual time lets the connection check run. While the dialer text is "Dialing",
  // the batch test goes on and the status reads 未连接.
  w.scheduler.advance(1000);
  EXPECT_TRUE(list.batchTesting);  // still dialling
  EXPECT_EQ(m.statusLabel.text(), "未连接");

  dialerState = "Connected/Online";
  w.scheduler.advance(1000);
  // Once the dialer reports "Connected/Online", the check sets the status and minimises to the
  // tray because the option is on. It shows a balloon made of the caption, the user name with the
  // account info, and 10. It also stops the tray timer, the sort timer and the batch test.
  EXPECT_EQ(m.statusLabel.text(), "连接成功");
  EXPECT_EQ(w.tray.minimizes, 1);
  EXPECT_EQ(w.tray.hint, "岚鲸动态IP官方版 v2020.5");
  EXPECT_THAT(w.tray.balloons, ElementsAre("岚鲸动态IP官方版 v2020.5|用户名:alice\r\n到期 2027-01-01|10"));
  EXPECT_FALSE(w.ctx.timers.trayMinimizeTimer.enabled());
  EXPECT_FALSE(w.ctx.timers.batchSortTimer.enabled());
  EXPECT_FALSE(list.batchTesting);
  EXPECT_EQ(m.batchTestButton.text(), "批量测速");
  EXPECT_TRUE(test::pumpUntil(w.scheduler, [&] { return !tester.workerRunning(); }));

  // English texts, and no minimising with the option off.
  w.ctx.session.languageIndex = 2;
  minimiseOption = false;
  // Firing the timer again with languageIndex 2 gives English texts, and with the option off there
  // is no second minimise.
  w.ctx.timers.trayMinimizeTimer.fire();
  EXPECT_EQ(m.statusLabel.text(), "Connected");
  EXPECT_EQ(w.tray.balloons.back(), "岚鲸动态IP官方版 v2020.5|UserName:alice\r\n到期 2027-01-01|10");
  EXPECT_EQ(w.tray.minimizes, 1);
}

// ---- single test and the ping test window ----------------------------------

class SingleTestFixture : public BatchTestFixture {
 protected:
  SingleTestFixture() {
    // HK-01 has a value and HK-02 an empty one, so only HK-01 can be tested.
    w.setCatalogue("[香港]\nHK-01=a1,80%,1,1|1,k\nHK-02=\n");
    m.areaBox.setItems({"香港"});
    m.areaBox.setItemIndex(0);
    m.lineBox.setItems({"HK-01", "HK-02"});
    m.lineBox.setItemIndex(0);
  }
};

TEST_F(SingleTestFixture, SevenReplyLinesWithTheButtonDisabledMeanwhile) {
  w.echo.answer("ip:a1", 35);
  std::vector<bool> enabledDuring;
  // The posted task runs while the single test is under way and sees the button disabled. Both the
  // retry and a second test started there are ignored.
  w.scheduler.post([&] {
    enabledDuring.push_back(m.pingLineButton.enabled());
    pingForm.onRetestButtonClick();  // a retry during the test is ignored
    tester.onPingLineButtonClick();       // and so is a second test
  });
  tester.onPingLineButtonClick();
  // Seven echoes of 35 ms give seven equal lines; unlike the batch test, the time is shown
  // unscaled.
  EXPECT_EQ(pingForm.replyList.items(), std::vector<std::string>(7, "HK-01:  time=35 ms"));
  EXPECT_THAT(enabledDuring, ElementsAre(false));
  EXPECT_TRUE(m.pingLineButton.enabled());
  EXPECT_TRUE(pingForm.shown());
  EXPECT_EQ(pingForm.caption, "速度测试");
  // The single test sends 32 bytes with a 1000 ms timeout.
  EXPECT_EQ(w.echo.lastParams().payloadSize, 32);
  EXPECT_EQ(w.echo.lastParams().timeoutMs, 1000);

  // The retry button empties the list and tests the line selected now.
  w.echo.set("ip:a1", EchoResult{0, 1000, false});
  // The retry empties the list and tests again; with every echo failing, it gives seven time-out
  // lines.
  pingForm.onRetestButtonClick();
  EXPECT_EQ(pingForm.replyList.items(), std::vector<std::string>(7, "Request timed out."));
}

TEST_F(SingleTestFixture, ReplyLineDependsOnlyOnTheReportedTime) {
  struct Case {
    std::uint32_t t;
    const char* line;
  };
  // Only the time decides the line: 0 prints "<1", 1 to 999 print the number, and 1000 or more is
  // a time-out even though onEchoReply gets no failure flag.
  for (const Case& c : {Case{0, "HK-01:  time<1 ms"}, Case{1, "HK-01:  time=1 ms"}, Case{999, "HK-01:  time=999 ms"},
                        Case{1000, "Request timed out."}, Case{4000, "Request timed out."}}) {
    pingForm.replyList.clear();
    pingForm.onEchoReply(c.t);
    EXPECT_THAT(pingForm.replyList.items(), ElementsAre(c.line));
  }
  m.lineBox.clear();
  // With the line combo empty, the line name is empty and an error message is shown.
  pingForm.onEchoReply(35);
  EXPECT_EQ(pingForm.replyList.items().back(), ":  time=35 ms");
  EXPECT_THAT(w.dialogs.log, ElementsAre("message:发生错误，请关闭程序再重新运行"));
}

TEST_F(SingleTestFixture, RefusedOrFailingSingleTests) {
  m.lineBox.setItems({"请选择服务器"});
  m.lineBox.setItemIndex(0);
  // The placeholder item is refused: the combo is asked for focus, the window stays hidden and no
  // echo is sent.
  tester.onPingLineButtonClick();
  EXPECT_EQ(m.lineBox.focusRequests(), 1);
  EXPECT_FALSE(pingForm.shown());
  EXPECT_EQ(w.echo.calls(), 0);

  // A line without a catalogue value: the message, then the first request fails.
  w.ctx.session.languageIndex = 2;
  m.lineBox.setItems({"HK-01", "HK-02"});
  m.lineBox.setItemIndex(1);
  // HK-02 has no catalogue value, so an error message appears. One echo is sent and no reply line
  // is added. The button is enabled again, and the window captions are in English.
  tester.onPingLineButtonClick();
  EXPECT_THAT(w.dialogs.log, ElementsAre("message:Error occurred, please close the program to run"));
  EXPECT_EQ(w.echo.calls(), 1);
  EXPECT_TRUE(pingForm.replyList.items().empty());
  EXPECT_TRUE(m.pingLineButton.enabled());
  EXPECT_EQ(pingForm.caption, "Test Speed");
  EXPECT_EQ(pingForm.retestButton.text(), "Retry Test");
}

}  // namespace
}  // namespace zq
