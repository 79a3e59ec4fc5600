// Changing the line on the timer and by the hotkey, over the real connect and
// disconnect sequences on a simulated machine in virtual time; and the hotkey's
// registration on the machine.
#include "connection/line_change.h"

#include <gtest/gtest.h>

#include "connection_fixture.h"

namespace zq::conntest {
namespace {

// One record per dial: the virtual time when dialForLineChange ran and the line box's text at that
// moment, so a test can check both which line was picked and when.
struct Dial {
  std::int64_t atMs;
  std::string line;
};

// Runs LineChange over ConnectionFixture with three lines, HK-01 to HK-03, and the focus on the
// first row. Its actions count hang-ups and cleanups before passing them to the real connection,
// so the connect and disconnect sequences still run.
class LineChangeTest : public ::testing::Test {
 protected:
  LineChangeTest() {
    useLines({"HK-01", "HK-02", "HK-03"});
    LineChangeActions actions;
    actions.hangUpForLineChange = [this] {
      ++disconnects;
      f.connection->hangUpForLineChange();
    };
    actions.dialForLineChange = [this] {
      // The line box is read before dialForLineChange runs, so the record shows the line the
      // change chose rather than one the connection sets afterwards.
      dials.push_back({f.scheduler().nowMs(), f.ctx->main.lineBox.text()});
      f.connection->dialForLineChange();
    };
    actions.clearBrowserData = [this] {
      ++cleanups;
      // Setting cleanupFails makes the cleanup throw. The two failure tests below use this to show
      // how each path reacts.
      if (cleanupFails) throw std::bad_alloc();
    };
    change = std::make_unique<LineChange>(*f.ctx, f.lines, std::move(actions));
    // This is set after change is built because the lambda dereferences change. From here the
    // fixture's auto-change timer runs onAutoChangeTick.
    f.steps.onAutochange = [this] { change->onAutoChangeTick(); };
  }

  // Ticks option boxes and sets their flags; each dial stores the boxes again.
  void tick(CheckBox& box, OptionFlag& flag) {
    box.setChecked(true);
    flag = OptionFlag::On;
  }

  // Name i is paired with servers[i], and the first name gets the fixture's kGood server. The
  // served catalogue and the line list are rebuilt together, and the focus goes back to row 0.
  void useLines(const std::vector<std::string>& names) {
    const char* servers[] = {ConnectionFixture::kGood, "203.0.113.21", "203.0.113.22"};
    std::vector<std::pair<std::string, std::string>> catalogue;
    std::vector<LineRecord> records;
    for (std::size_t i = 0; i < names.size(); ++i) {
      catalogue.emplace_back(names[i], lineValue(f.deployment(), servers[i], "1"));
      LineRecord r;
      r.name = names[i];
      r.ip = servers[i];
      records.push_back(r);
    }
    f.setCatalogue(catalogue);
    f.lines.assign(records);
    f.lines.setFocusedIndex(0);
  }

  ConnectionFixture f;
  std::unique_ptr<LineChange> change;
  // Each test reads these counters and records to tell which of the hang-up, cleanup and dial
  // steps ran.
  std::vector<Dial> dials;
  int disconnects = 0;
  int cleanups = 0;
  bool cleanupFails = false;
};

TEST_F(LineChangeTest, TimerDialsTheNextLineEvery190SecondsAndWraps) {
  MainControls& m = f.ctx->main;
  m.autoChangeCheck.setChecked(true);
  m.autoChangeSecondsEdit.setText("180");
  f.connection->onConnectButtonClick();
  const std::int64_t start = f.scheduler().nowMs();
  EXPECT_TRUE(f.timers().autoChangeTimer.enabled());
  // The interval is the edit's 180 seconds plus 10, in milliseconds. Each tick hangs up and then
  // dials 2000 ms later, so within 580000 ms the dials fall at 192000, 382000 and 572000. That is
  // three dials.
  EXPECT_EQ(f.timers().autoChangeTimer.interval(), 190000);

  f.advance(3 * 190000 + 10000);
  ASSERT_EQ(dials.size(), 3u);
  EXPECT_EQ(dials[0].line, "HK-02");
  EXPECT_EQ(dials[1].line, "HK-03");
  EXPECT_EQ(dials[2].line, "HK-01");  // from the last row back to the first
  EXPECT_EQ(dials[0].atMs - start, 190000 + 2000);
  EXPECT_EQ(dials[1].atMs - dials[0].atMs, 190000);
  EXPECT_EQ(dials[2].atMs - dials[1].atMs, 190000);
  EXPECT_EQ(disconnects, 3);
  EXPECT_TRUE(f.connection->vpnConnected());
  // The focus follows the dialed line, so after the wrap it is back on the first row.
  EXPECT_EQ(f.lines.focusedRow()->record.name, "HK-01");
  EXPECT_EQ(cleanups, 0);  // the cleanup option is off

  // The user's disconnect stops the changes.
  f.connection->onDisconnectButtonClick();
  // 400000 ms covers two more intervals, and no dial comes.
  f.advance(400000);
  EXPECT_EQ(dials.size(), 3u);
}

TEST_F(LineChangeTest, TimerCleansBeforeEveryChangeAndStopsWhenTheOptionIsOff) {
  MainControls& m = f.ctx->main;
  tick(m.autoChangeCheck, f.ctx->options.autoChangeFlag);
  tick(m.cleanBrowserCheck, f.ctx->options.cleanIeFlag);
  // Setting the current node to row 0 makes the next two ticks dial HK-02 and then HK-03. Each
  // tick cleans once, and the 2000 ms wait happens inside the tick itself.
  f.lines.currentNode = f.lines.at(0).id;
  change->onAutoChangeTick();
  change->onAutoChangeTick();
  EXPECT_EQ(cleanups, 2);
  ASSERT_EQ(dials.size(), 2u);
  EXPECT_EQ(dials[1].line, "HK-03");

  m.autoChangeCheck.setChecked(false);
  f.ctx->options.autoChangeFlag = OptionFlag::Off;
  // With the box unticked and the flag off, the tick does nothing at all, not even a hang-up.
  change->onAutoChangeTick();
  EXPECT_EQ(dials.size(), 2u);
  EXPECT_EQ(disconnects, 2);
}

TEST_F(LineChangeTest, OneRowRedialsTheSameLineAndAnEmptyListDialsNothing) {
  useLines({"HK-01"});
  f.ctx->options.autoChangeFlag = OptionFlag::On;
  const std::int64_t start = f.scheduler().nowMs();
  // With a single row, the next line wraps back to the same row. After the row list is cleared,
  // the tick dials nothing.
  change->onAutoChangeTick();
  ASSERT_EQ(dials.size(), 1u);
  EXPECT_EQ(dials[0].line, "HK-01");
  EXPECT_EQ(dials[0].atMs - start, 2000);

  f.lines.clear();
  change->onAutoChangeTick();
  EXPECT_EQ(dials.size(), 1u);
}

TEST_F(LineChangeTest, HotkeyThrottleLastsAbout27Seconds) {
  tick(f.ctx->main.hotkeyCheck, f.ctx->options.hotkeyFlag);
  f.lines.setFocusedIndex(1);
  // The focus is on row 1, so the hotkey dials the row after it. The throttle timer starts at
  // once.
  change->onChangeLineItemClick();
  const std::int64_t armed = f.scheduler().nowMs();
  ASSERT_EQ(dials.size(), 1u);
  EXPECT_EQ(dials[0].line, "HK-03");  // after the focused row
  EXPECT_TRUE(f.timers().hotkeyThrottleTimer.enabled());

  f.advance(14000);
  // A second press within the throttle is refused with a warning and does not dial.
  change->onChangeLineItemClick();
  EXPECT_EQ(dials.size(), 1u);
  ASSERT_EQ(f.dialogs.texts("warning").size(), 1u);
  EXPECT_EQ(f.dialogs.texts("warning")[0], "You replace the IP too much, do not tired, please wait a moment");

  // The tick comes after 15 s and waits 12 s more before the throttle ends.
  f.advance(2000);
  EXPECT_FALSE(f.timers().hotkeyThrottleTimer.enabled());
  // Advancing to 16 s passes the timer's 15 s tick. Its 12 s wait moves the clock on to 27 s from
  // arming, the throttle ends, and the next press dials.
  EXPECT_EQ(f.scheduler().nowMs() - armed, 15000 + 12000);
  change->onHotkeyDown();
  EXPECT_EQ(dials.size(), 2u);
}

TEST_F(LineChangeTest, HotkeyWithTheOptionOffStillStartsTheThrottle) {
  f.ctx->options.hotkeyFlag = OptionFlag::Off;
  // With the option off, there is no hang-up and no dial, yet the throttle still starts.
  change->onChangeLineItemClick();
  EXPECT_TRUE(dials.empty());
  EXPECT_EQ(disconnects, 0);
  EXPECT_TRUE(f.timers().hotkeyThrottleTimer.enabled());
}

TEST_F(LineChangeTest, FailedCleanupStopsTheHotkeyChangeAndTheThrottle) {
  tick(f.ctx->main.hotkeyCheck, f.ctx->options.hotkeyFlag);
  tick(f.ctx->main.cleanBrowserCheck, f.ctx->options.cleanIeFlag);
  cleanupFails = true;
  // On the hotkey path the cleanup runs before the hang-up. When it throws, nothing is hung up or
  // dialed, no throttle starts, and the cleanup status stays shown.
  change->onChangeLineItemClick();
  EXPECT_EQ(cleanups, 1);
  EXPECT_EQ(disconnects, 0);
  EXPECT_TRUE(dials.empty());
  EXPECT_FALSE(f.timers().hotkeyThrottleTimer.enabled());
  EXPECT_EQ(f.status(), "cleaning IE cache and cookies");
}

TEST_F(LineChangeTest, FailedCleanupOnTheTimerHangsUpAndDialsNothing) {
  tick(f.ctx->main.autoChangeCheck, f.ctx->options.autoChangeFlag);
  tick(f.ctx->main.cleanBrowserCheck, f.ctx->options.cleanIeFlag);
  cleanupFails = true;
  // The timer path hangs up first, so a failed cleanup leaves the line down, and no dial comes
  // even 10 s later.
  change->onAutoChangeTick();
  EXPECT_EQ(disconnects, 1) << "the timer hangs up before it cleans";
  EXPECT_EQ(cleanups, 1);
  f.advance(10000);
  EXPECT_TRUE(dials.empty()) << "a cleanup that failed ends the change";
}

// ---------------------------------------------------------------- hotkey

TEST(HotkeyNames, TheOptionsKeys) {
  // Only the names the options offer map to a code. Others, such as F5, and the empty string give
  // none.
  EXPECT_EQ(hotkeyCode("F6"), 117u);
  EXPECT_EQ(hotkeyCode("F12"), 123u);
  EXPECT_EQ(hotkeyCode("HOME"), 36u);
  EXPECT_EQ(hotkeyCode("END"), 35u);
  EXPECT_EQ(hotkeyCode("F5"), std::nullopt);
  EXPECT_EQ(hotkeyCode(""), std::nullopt);
}

// LineChangeHotkey registers through the platform's atom and hot-key tables. Its id is the
// "MyHotKey" atom minus 0xC000. A press on the simulated machine reaches the handler only once
// virtual time moves on.
TEST(LineChangeHotkeyTest, RegistersReplacesAndReleasesOnTheMachine) {
  ConnectionFixture f;
  Platform& p = f.ctx->platform;
  LineChangeHotkey hotkey(*p.atoms, *p.hotKeys);
  int presses = 0;
  hotkey.setPressHandler([&] { ++presses; });
  OptionFlags flags;
  flags.hotkeyFlag = OptionFlag::On;
  flags.hotkeyName = "F7";
  hotkey.apply(flags);
  const std::uint16_t atom = p.atoms->findAtom("MyHotKey");
  ASSERT_GE(atom, 0xC000);
  EXPECT_EQ(hotkey.id(), atom - 0xC000);
  EXPECT_TRUE(f.simHotKeys().press(118));
  f.advance(1);
  EXPECT_EQ(presses, 1);

  flags.hotkeyName = "END";  // a new choice replaces the old key
  // Applying again unregisters the old key before registering the new one, so the old code no
  // longer fires.
  hotkey.apply(flags);
  EXPECT_FALSE(f.simHotKeys().press(118));
  EXPECT_TRUE(f.simHotKeys().press(35));
  f.advance(1);
  EXPECT_EQ(presses, 2);

  flags.hotkeyName = "F5";  // kept as typed, but no key
  // A name with no code leaves nothing registered, while the flags keep the text as typed.
  hotkey.apply(flags);
  EXPECT_FALSE(hotkey.registered());
  EXPECT_FALSE(f.simHotKeys().press(35));

  flags.hotkeyName = "F6";
  hotkey.apply(flags);
  EXPECT_TRUE(hotkey.registered());
  flags.hotkeyFlag = OptionFlag::Off;
  // Turning the option off unregisters the key and deletes the atom.
  hotkey.apply(flags);
  EXPECT_FALSE(f.simHotKeys().press(117));
  EXPECT_EQ(p.atoms->findAtom("MyHotKey"), 0);

  // A key another program holds is refused.
  f.machine().update([](nlohmann::json& doc) { doc["hotkeys_taken"] = nlohmann::json::array({119}); });
  flags.hotkeyFlag = OptionFlag::On;
  flags.hotkeyName = "F8";
  hotkey.apply(flags);
  EXPECT_FALSE(hotkey.registered());
  hotkey.release();
  EXPECT_EQ(p.atoms->findAtom("MyHotKey"), 0);
}

}  // namespace
}  // namespace zq::conntest
