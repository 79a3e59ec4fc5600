#pragma once
// What the system tells a running program about changes it makes by itself:
// the routing table or the interfaces changed (an adapter came up, a DHCP
// renewal, a move to another network), the computer is going to sleep or has
// resumed, the display went off or came on again, the wall clock was set. On
// Windows: NotifyRouteChange2 and NotifyIpInterfaceChange, WM_POWERBROADCAST
// (with the console display state registered by RegisterPowerSettingNotification)
// and WM_TIMECHANGE; in the simulated machine, its network events.
#include <functional>
#include <string>
#include <string_view>

namespace zq {

enum class SystemEvent {
  NetworkChanged,  // a route or an interface changed
  Suspending,      // the computer is going to sleep
  Resumed,         // the computer has resumed from sleep
  // The display went off, or came on (or dimmed) after being off. A computer
  // that sleeps in S0 (Modern Standby) may announce neither sleep nor resume:
  // the display coming on is then the only sign it was asleep.
  DisplayOff,
  DisplayOn,
  ClockChanged,    // the wall clock was set
};
std::string_view nameOf(SystemEvent event);

// Which events a subscription delivers.
struct SystemEventSupport {
  bool networkChanges = false;  // false: the caller looks at the table itself (a poll)
  bool powerEvents = false;
  bool displayEvents = false;   // DisplayOff and DisplayOn
  std::string missing;          // what could not be registered, for the log
};

class SystemEvents {
 public:
  virtual ~SystemEvents() = default;
  // One subscriber at a time. `notify` may be called on any thread, also
  // after unsubscribe() has begun; it must only hand the event on (post it).
  virtual SystemEventSupport subscribe(std::function<void(SystemEvent)> notify) = 0;
  // Ends the registrations; no call of `notify` starts after it returns.
  virtual void unsubscribe() = 0;
};

}  // namespace zq
