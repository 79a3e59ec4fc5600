#pragma once
// The update reminder of the main window: the `updateReminderTimer` timer's handler. Two
// tray notices after a login that saw the newer release, then the timer stops.
#include "core/app_context.h"

namespace zq {

// The release the service announces as newer than this client ("2020.5").
inline constexpr const char* kNewerRelease = "2020.6";

void onUpdateReminderTick(AppContext& ctx);

}  // namespace zq
