/*
 * Names each system event in lower-case words for logs; a value outside the enum reads as "unknown
 * event".
 */
#include "platform/system_events.h"

namespace zq {

std::string_view nameOf(SystemEvent event) {
  switch (event) {
    case SystemEvent::NetworkChanged: return "network changed";
    case SystemEvent::Suspending: return "suspending";
    case SystemEvent::Resumed: return "resumed";
    case SystemEvent::DisplayOff: return "display off";
    case SystemEvent::DisplayOn: return "display on";
    case SystemEvent::ClockChanged: return "clock changed";
  }
  return "unknown event";
}

}  // namespace zq
