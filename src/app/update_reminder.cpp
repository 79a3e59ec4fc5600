/*
 * Counts the reminder timer's ticks in the session. While the count is at most 1, each tick shows
 * a balloon when the latest version is the newer release, and then counts up. Once the count
 * exceeds 1, the timer is disabled.
 */
#include "app/update_reminder.h"

namespace zq {

void onUpdateReminderTick(AppContext& ctx) {
  Session& s = ctx.session;
  if (s.updateReminders > 1) {
    ctx.timers.updateReminderTimer.setEnabled(false);
    return;
  }
  if (s.latestVersion == kNewerRelease) {
    const Texts& t = ctx.texts;
    ctx.tray.showBalloon(t.text("update.balloonTitle"), t.text("update.balloonText"), BalloonIcon::Info, 10);
  }
  ++s.updateReminders;
}

}  // namespace zq
