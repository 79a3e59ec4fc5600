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
    ctx.tray.showBalloon(t.pick("Update Info", "更新提示"),
                         t.pick("There have been updated version, the old version may not be available, we strongly "
                                "recommend that you download the latest version",
                                "已经有更新版本，强烈建议您下载最新版本"),
                         BalloonIcon::Info, 10);
  }
  ++s.updateReminders;
}

}  // namespace zq
