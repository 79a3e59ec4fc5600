#pragma once
// The network, power and clock events of the simulated machine: the changes
// Windows makes by itself while a program runs (a DHCP renewal or a reconnect
// puts the default route back, a router advertisement puts IPv6's back, a move
// to another network, an adapter going down and up, sleep and resume, the wall
// clock set), each applied to the machine document as Windows would
// (sim_network_changes.h) and followed by the notifications Windows would
// give, delivered to the subscriber on the calling thread. Tests call the
// events directly; a person at the Linux client appends lines to the inbox
// `<machine file>.events`, read every 500 ms on the scheduler while a
// subscriber is there (docs/sim-machine.md, "Events").
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/scheduler.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_network_changes.h"
#include "platform/system_events.h"

namespace zq {

class SimNetworkEvents : public SystemEvents {
 public:
  SimNetworkEvents(SimMachine& machine, Scheduler& scheduler);
  ~SimNetworkEvents() override;
  SimNetworkEvents(const SimNetworkEvents&) = delete;
  SimNetworkEvents& operator=(const SimNetworkEvents&) = delete;

  // Delivers every kind of event; a new subscriber takes the place of the last.
  SystemEventSupport subscribe(std::function<void(SystemEvent)> notify) override;
  void unsubscribe() override;
  bool subscribed() const;

  // The events. Each changing one tells NetworkChanged once; one that changes
  // nothing (the route is there, the adapter is down already) tells nothing.
  // An interface that is not there or text that is not an address throws
  // std::invalid_argument, and nothing changes.
  bool restoreDefaultRoute(std::uint32_t ifIndex);
  bool moveNetwork(std::uint32_t ifIndex, const std::string& address, const std::string& mask,
                   const std::string& gateway, const std::vector<std::string>& dns);
  bool addNetwork(const sim::NetworkSpec& network);
  bool adapterDown(std::uint32_t ifIndex);
  bool adapterUp(std::uint32_t ifIndex);
  // The router on the interface advertises itself: "::/0" comes back through it.
  bool routerAdvertisement(std::uint32_t ifIndex);
  // Tells Suspending and changes nothing else.
  void suspend();
  // Every dial-up line drops (at the time of suspend(), when there was one),
  // every LAN adapter that is up gets its default route back and a router
  // advertisement; then NetworkChanged, then Resumed.
  void resume();
  // Tells ClockChanged (the caller has moved the wall clock).
  void clockChanged();
  // A sleep in S0 (Modern Standby) shows only as the display going off and
  // coming on again: no Suspending, no Resumed. Each tells its event once per
  // change (DisplayOn only after an off) and changes nothing else; what the
  // standby did to the network is played by the other events (a line's
  // "drop_after_s", a renewal).
  void displayOff();
  void displayOn();

  // Reads the inbox, applies its lines in order and takes the file away; a bad
  // line is logged with its text and skipped. Returns the lines applied.
  int pollInbox();
  // Applies one inbox line; false for a blank line or a comment ("# ...").
  // Throws std::invalid_argument when it is not an event.
  bool applyLine(const std::string& line);
  std::string inboxPath() const { return machine_.path() + ".events"; }

 private:
  bool change(const std::function<bool(nlohmann::json&)>& transform);
  void tell(SystemEvent event);
  sim::DropTime now() const;

  SimMachine& machine_;
  Scheduler& scheduler_;
  mutable std::recursive_mutex notifyMutex_;  // notify may unsubscribe from inside
  std::function<void(SystemEvent)> notify_;
  std::unique_ptr<Timer> inboxTimer_;
  std::optional<sim::DropTime> suspendedAt_;
  bool displayIsOff_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zq
