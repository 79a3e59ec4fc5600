/*
 * Turns system events into edits of the simulated machine document and into notifications to one
 * subscriber. Each network event runs a transform from sim_network_changes inside machine_.update
 * and tells NetworkChanged only when the transform reports a change. Inbox lines become the same
 * calls through applyLine, which pollInbox runs on the scheduler's timer once a subscriber is set.
 * suspendedAt_ carries the suspend time to resume, and alive_ stops a scheduled resume from
 * running after destruction.
 */
#include "platform/sim/sim_network_events.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/diag_log.h"
#include "platform/text_file.h"

namespace zq {

using nlohmann::json;

namespace {

constexpr int kInboxPollMs = 500;

// The whole text must be a number from 1 to 0xFFFFFFFF: "7" gives 7, while "7a" (one character
// used) and "0" throw. Parse errors from stoul are replaced by the same message.
std::uint32_t interfaceArg(const std::string& text) {
  try {
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used);
    if (used == text.size() && value > 0 && value <= 0xFFFFFFFFul) return static_cast<std::uint32_t>(value);
  } catch (const std::exception&) {
  }
  throw std::invalid_argument("\"" + text + "\" is not an interface index");
}

}  // namespace

SimNetworkEvents::SimNetworkEvents(SimMachine& machine, Scheduler& scheduler)
    : machine_(machine),
      scheduler_(scheduler),
      inboxTimer_(std::make_unique<Timer>(scheduler, kInboxPollMs, [this] { pollInbox(); })) {}

// A resume scheduled by a "sleep" line holds only a weak pointer to this flag, so after
// destruction it finds the flag false or gone and does nothing.
SimNetworkEvents::~SimNetworkEvents() { *alive_ = false; }

SystemEventSupport SimNetworkEvents::subscribe(std::function<void(SystemEvent)> notify) {
  {
    // The subscriber is replaced under the lock before polling starts, so lines read from the
    // inbox always find it.
    std::lock_guard lock(notifyMutex_);
    notify_ = std::move(notify);
  }
  inboxTimer_->setEnabled(true);
  SystemEventSupport support;
  support.networkChanges = true;
  support.powerEvents = true;
  support.displayEvents = true;
  return support;
}

void SimNetworkEvents::unsubscribe() {
  // Polling stops before the subscriber is cleared.
  inboxTimer_->setEnabled(false);
  std::lock_guard lock(notifyMutex_);
  notify_ = nullptr;
}

bool SimNetworkEvents::subscribed() const {
  std::lock_guard lock(notifyMutex_);
  return static_cast<bool>(notify_);
}

void SimNetworkEvents::tell(SystemEvent event) {
  std::lock_guard lock(notifyMutex_);
  if (!notify_) return;
  // The copy keeps the callable alive if it unsubscribes, and so clears notify_, while it runs.
  // The recursive mutex lets that unsubscribe lock again on the same thread.
  auto notify = notify_;  // the subscriber may unsubscribe from inside
  notify(event);
}

sim::DropTime SimNetworkEvents::now() const { return {scheduler_.nowMs(), scheduler_.localTimeMs()}; }

bool SimNetworkEvents::change(const std::function<bool(json&)>& transform) {
  bool changed = false;
  // Any exception from the transform propagates, and no event is told.
  machine_.update([&](json& doc) { changed = transform(doc); });
  if (changed) tell(SystemEvent::NetworkChanged);
  return changed;
}

bool SimNetworkEvents::restoreDefaultRoute(std::uint32_t ifIndex) {
  return change([&](json& doc) { return sim::restoreDefaultRoute(doc, ifIndex); });
}

bool SimNetworkEvents::moveNetwork(std::uint32_t ifIndex, const std::string& address, const std::string& mask,
                                   const std::string& gateway, const std::vector<std::string>& dns) {
  // The drop time is taken before the update, so dropped lines end at the moment of the event.
  const sim::DropTime at = now();
  return change([&](json& doc) { return sim::moveNetwork(doc, ifIndex, address, mask, gateway, dns, at); });
}

bool SimNetworkEvents::addNetwork(const sim::NetworkSpec& network) {
  return change([&](json& doc) { return sim::addNetwork(doc, network); });
}

bool SimNetworkEvents::adapterDown(std::uint32_t ifIndex) {
  const sim::DropTime at = now();
  return change([&](json& doc) { return sim::adapterDown(doc, ifIndex, at); });
}

bool SimNetworkEvents::adapterUp(std::uint32_t ifIndex) {
  return change([&](json& doc) { return sim::adapterUp(doc, ifIndex); });
}

bool SimNetworkEvents::routerAdvertisement(std::uint32_t ifIndex) {
  return change([&](json& doc) { return sim::routerAdvertisement(doc, ifIndex); });
}

void SimNetworkEvents::suspend() {
  suspendedAt_ = now();
  tell(SystemEvent::Suspending);
}

void SimNetworkEvents::resume() {
  // The lines went down with the computer: their time and traffic end there.
  const sim::DropTime at = suspendedAt_.value_or(now());
  suspendedAt_.reset();
  // A single update covers all lines and interfaces. NetworkChanged is told even when nothing
  // changed.
  machine_.update([&](json& doc) {
    sim::dropAllLines(doc, at);
    for (std::uint32_t ifIndex : sim::lanInterfaces(doc)) {
      sim::restoreDefaultRoute(doc, ifIndex);
      sim::routerAdvertisement(doc, ifIndex);
    }
  });
  tell(SystemEvent::NetworkChanged);
  tell(SystemEvent::Resumed);
}

void SimNetworkEvents::clockChanged() { tell(SystemEvent::ClockChanged); }

void SimNetworkEvents::displayOff() {
  if (displayIsOff_) return;
  displayIsOff_ = true;
  tell(SystemEvent::DisplayOff);
}

void SimNetworkEvents::displayOn() {
  if (!displayIsOff_) return;
  displayIsOff_ = false;
  tell(SystemEvent::DisplayOn);
}

bool SimNetworkEvents::applyLine(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // Words are split on whitespace. A line counts as a comment only when its first word starts with
  // '#'.
  if (words.empty() || words[0][0] == '#') return false;
  const std::string& verb = words[0];
  auto need = [&](std::size_t least, std::size_t most) {
    if (words.size() < least || words.size() > most) throw std::invalid_argument("wrong number of words for " + verb);
  };
  if (verb == "renew") {
    need(2, 2);
    restoreDefaultRoute(interfaceArg(words[1]));
  } else if (verb == "move" || verb == "add-network") {
    need(5, SIZE_MAX);
    const std::vector<std::string> dns(words.begin() + 5, words.end());
    if (verb == "move") {
      moveNetwork(interfaceArg(words[1]), words[2], words[3], words[4], dns);
    } else {
      sim::NetworkSpec joined;
      joined.ifIndex = interfaceArg(words[1]);
      joined.address = words[2];
      joined.mask = words[3];
      joined.gateway = words[4];
      joined.dns = dns;
      addNetwork(joined);
    }
  } else if (verb == "ra") {
    need(2, 2);
    routerAdvertisement(interfaceArg(words[1]));
  } else if (verb == "down" || verb == "up") {
    need(2, 2);
    // The event's result is ignored: an accepted line returns true even when it changed nothing.
    verb == "down" ? adapterDown(interfaceArg(words[1])) : adapterUp(interfaceArg(words[1]));
  } else if (verb == "sleep") {
    need(2, 2);
    std::int64_t seconds = 0;
    try {
      std::size_t used = 0;
      seconds = std::stoll(words[1], &used);
      // The throw here and any failure from stoll both end in the catch below, which gives one
      // message.
      if (used != words[1].size() || seconds < 0) throw std::invalid_argument("negative");
    } catch (const std::exception&) {
      throw std::invalid_argument("\"" + words[1] + "\" is not a number of seconds");
    }
    suspend();
    std::weak_ptr<bool> alive = alive_;
    // Resume is scheduled `seconds` later on the scheduler's clock, counted in milliseconds.
    scheduler_.schedule(scheduler_.nowMs() + seconds * 1000, [this, alive] {
      if (auto a = alive.lock(); a && *a) resume();
    });
  } else if (verb == "clock") {
    need(1, 1);
    clockChanged();
  } else if (verb == "display") {
    need(2, 2);
    if (words[1] == "off") displayOff();
    else if (words[1] == "on") displayOn();
    else throw std::invalid_argument("\"" + words[1] + "\" is not on or off");
  } else {
    throw std::invalid_argument("unknown event " + verb);
  }
  return true;
}

int SimNetworkEvents::pollInbox() {
  const std::string inbox = inboxPath();
  std::error_code ec;
  // A missing inbox sets ec and returns 0, as an empty one does.
  if (std::filesystem::file_size(inbox, ec) == 0 || ec) return 0;
  // Taken away before it is read, so lines appended meanwhile wait for the next poll.
  const std::string taken = inbox + ".taken";
  // If another writer still holds the file, the rename fails, and the lines are left for the next
  // poll.
  std::filesystem::rename(inbox, taken, ec);
  if (ec) {
    logWarn("sim events: cannot take the inbox " + inbox + ": " + ec.message());
    return 0;
  }
  const auto text = readTextFile(taken);
  // The taken file is removed whether or not it could be read.
  std::filesystem::remove(taken, ec);
  if (!text) {
    logWarn("sim events: cannot read the inbox " + taken);
    return 0;
  }
  int applied = 0;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);) {
    // Strips the carriage return from files written with CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      if (applyLine(line)) {
        logInfo("sim events: " + line);
        ++applied;
      }
    } catch (const std::exception& e) {
      logWarn("sim events: line \"" + line + "\" skipped: " + e.what());
    }
  }
  return applied;
}

}  // namespace zq
