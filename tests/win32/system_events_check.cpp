// The system's change notifications: the power and clock messages a window
// forwards, the relay between callback threads and the subscriber, and the
// route and interface registrations as this system (Wine or Windows) takes them.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "check.h"
#include "platform/win32/event_relay.h"
#include "platform/win32/win32_iphelper.h"
#include "platform/win32/win32_system_events.h"

using namespace zq;

namespace {

// What a subscriber received, from any thread.
struct Received {
  std::mutex mutex;
  std::vector<SystemEvent> events;

  std::function<void(SystemEvent)> recorder() {
    return [this](SystemEvent e) {
      std::lock_guard<std::mutex> lock(mutex);
      events.push_back(e);
    };
  }
  std::vector<SystemEvent> without(SystemEvent skipped) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<SystemEvent> out;
    for (SystemEvent e : events)
      if (e != skipped) out.push_back(e);
    return out;
  }
  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex);
    return events.size();
  }
  std::size_t count(SystemEvent wanted) {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for (SystemEvent e : events) n += e == wanted;
    return n;
  }
};

std::string names(const std::vector<SystemEvent>& events) {
  std::string text;
  for (SystemEvent e : events) text += std::string(text.empty() ? "" : " ") + std::string(nameOf(e));
  return text;
}

// Ends the program when a step does not return in time: a hang is a failure,
// and the process could not end by itself with a thread stuck in a cancel.
class Watchdog {
 public:
  Watchdog(const char* step, DWORD ms) : step_(step), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    waiter_ = std::thread([this, ms] {
      if (WaitForSingleObject(done_, ms) == WAIT_TIMEOUT) {
        std::printf("FAILED: %s did not return within %lu ms\n", step_, static_cast<unsigned long>(ms));
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 2);
      }
    });
  }
  ~Watchdog() {
    SetEvent(done_);
    waiter_.join();
    CloseHandle(done_);
  }

 private:
  const char* step_;
  HANDLE done_;
  std::thread waiter_;
};

}  // namespace

CHECK_GROUP("system events: power and clock messages of the main window") {
  constexpr auto S = SystemEvent::Suspending;
  constexpr auto R = SystemEvent::Resumed;
  constexpr auto C = SystemEvent::ClockChanged;
  struct Message {
    UINT msg;
    WPARAM wp;
  };
  const Message suspend{WM_POWERBROADCAST, PBT_APMSUSPEND}, automatic{WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC},
      byUser{WM_POWERBROADCAST, PBT_APMRESUMESUSPEND}, critical{WM_POWERBROADCAST, PBT_APMRESUMECRITICAL},
      clock{WM_TIMECHANGE, 0};
  const struct {
    const char* name;
    std::vector<Message> messages;
    std::vector<SystemEvent> expected;
  } cases[] = {
      {"resume with a user: automatic, then by user", {suspend, automatic, byUser}, {S, R}},
      {"unattended resume: automatic only", {suspend, automatic}, {S, R}},
      {"two nights", {suspend, automatic, byUser, suspend, automatic}, {S, R, S, R}},
      {"resume by user without the automatic one", {suspend, byUser}, {S, R}},
      // A critical suspend is not announced; the resume still is, automatically.
      {"a suspend never announced", {suspend, automatic, automatic}, {S, R, R}},
      {"and with the old critical resume before it", {suspend, automatic, critical, automatic}, {S, R, R}},
      {"clock set twice", {clock, clock}, {C, C}},
      {"asked whether it may sleep, battery news: nothing",
       {{WM_POWERBROADCAST, PBT_APMQUERYSUSPEND}, {WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE},
        {WM_POWERBROADCAST, 0x8013 /* PBT_POWERSETTINGCHANGE */}},
       {}},
  };
  for (const auto& c : cases) {
    win32::Win32SystemEvents events;
    Received received;
    events.subscribe(received.recorder());
    for (const Message& m : c.messages) CHECK_NOTE(events.onWindowMessage(m.msg, m.wp, 0), c.name);
    const auto got = received.without(SystemEvent::NetworkChanged);
    CHECK_NOTE(got == c.expected, std::string(c.name) + ": got [" + names(got) + "]");
  }

  win32::Win32SystemEvents events;
  Received received;
  CHECK(!events.subscribe(received.recorder()).powerEvents);
  events.attachWindow(reinterpret_cast<HWND>(1));
  const SystemEventSupport attached = events.subscribe(received.recorder());
  CHECK(attached.powerEvents);
  CHECK_NOTE(attached.missing.find("WM_POWERBROADCAST") == std::string::npos, attached.missing);
  // Other messages are the window's own.
  CHECK(!events.onWindowMessage(WM_PAINT, 0, 0));
  CHECK(!events.onWindowMessage(WM_ENDSESSION, TRUE, 0));
  // Unsubscribed: the messages are still the window's to answer, but go to no one.
  events.unsubscribe();
  CHECK(events.onWindowMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0));
  CHECK(events.onWindowMessage(WM_TIMECHANGE, 0, 0));
  CHECK(received.without(SystemEvent::NetworkChanged).empty());
}

namespace {

// A PBT_POWERSETTINGCHANGE as Windows sends it for the console display's state.
struct DisplayStateSetting {
  explicit DisplayStateSetting(DWORD state, GUID setting = GUID{0x6fe69556, 0x704a, 0x47a0,
                                                              {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}}) {
    value.PowerSetting = setting;
    value.DataLength = sizeof(DWORD);
    std::memcpy(value.Data, &state, sizeof state);
  }
  LPARAM lp() const { return reinterpret_cast<LPARAM>(&value); }
  // POWERBROADCAST_SETTING ends in a one-byte array: room for the DWORD after it.
  union {
    POWERBROADCAST_SETTING value;
    unsigned char room[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)];
  };
};

}  // namespace

CHECK_GROUP("system events: the display going off and on (a sleep in S0)") {
  constexpr auto Off = SystemEvent::DisplayOff;
  constexpr auto On = SystemEvent::DisplayOn;
  const DisplayStateSetting off(0), on(1), dimmed(2),
      otherSetting(0, GUID{0x02731015, 0x4510, 0x4526, {0x99, 0xe6, 0xe5, 0xa1, 0x7e, 0xbd, 0x1a, 0xea}});
  const struct {
    const char* name;
    std::vector<const DisplayStateSetting*> states;
    std::vector<SystemEvent> expected;
  } cases[] = {
      {"the state reported at registration, then dimmed and on: nothing", {&on, &dimmed, &on}, {}},
      {"off, then on", {&on, &off, &on}, {Off, On}},
      {"off, then dimmed: on", {&on, &off, &dimmed, &on}, {Off, On}},
      {"off at registration, then on", {&off, &on}, {Off, On}},
      {"off twice", {&on, &off, &off, &on}, {Off, On}},
      {"another setting's change: nothing", {&on, &otherSetting, &on}, {}},
  };
  for (const auto& c : cases) {
    win32::Win32SystemEvents events;
    Received received;
    events.subscribe(received.recorder());
    for (const DisplayStateSetting* state : c.states)
      CHECK_NOTE(events.onWindowMessage(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, state->lp()), c.name);
    const auto got = received.without(SystemEvent::NetworkChanged);
    CHECK_NOTE(got == c.expected, std::string(c.name) + ": got [" + names(got) + "]");
  }
}

CHECK_GROUP("system events: the display's state is registered for the main window") {
  // These checks run without a display under Wine: no window can be made
  // there, and a stand-in handle is registered (Wine's call answers a dummy
  // handle whatever it is given).
  HWND made = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  HWND window = made ? made : reinterpret_cast<HWND>(1);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const bool present = user32 && GetProcAddress(user32, "RegisterPowerSettingNotification") &&
                       GetProcAddress(user32, "UnregisterPowerSettingNotification");
  win32::Win32SystemEvents events;
  Received received;
  CHECK(!events.subscribe(received.recorder()).displayEvents);  // no window: nothing to register for
  events.attachWindow(window);
  const SystemEventSupport support = events.subscribe(received.recorder());
  std::printf("  RegisterPowerSettingNotification: %s; for %s; displayEvents=%d; missing: %s\n",
              present ? "in user32.dll" : "missing", made ? "a window" : "a stand-in handle",
              support.displayEvents ? 1 : 0,
              support.missing.empty() ? "(nothing)" : support.missing.c_str());
  // Registered, or named as missing: never silently without it.
  CHECK_NOTE(support.displayEvents != (support.missing.find("RegisterPowerSettingNotification") != std::string::npos),
             support.missing);
  if (!present) CHECK(!support.displayEvents);
  if (made && !wincheck::underWine()) CHECK_NOTE(support.displayEvents, support.missing);
  // Subscribed again and detached: each registration ends before the next (no leak, no failure logged).
  events.subscribe(received.recorder());
  events.attachWindow(nullptr);
  CHECK(!events.subscribe(received.recorder()).displayEvents);
  events.unsubscribe();
  if (made) DestroyWindow(made);
}

CHECK_GROUP("system events: a delivery in flight ends before the relay closes") {
  win32::EventRelay relay;
  std::atomic<bool> entered{false}, finished{false};
  std::atomic<int> calls{0};
  relay.open([&](SystemEvent) {
    ++calls;
    entered = true;
    Sleep(300);  // a slow hand-over, on the system's thread
    finished = true;
  });
  std::thread systemThread([&] { relay.deliver(SystemEvent::NetworkChanged); });
  while (!entered) Sleep(1);
  relay.close();
  CHECK_NOTE(finished, "close() returned while the callback still ran");
  systemThread.join();
  relay.deliver(SystemEvent::NetworkChanged);  // a late callback
  CHECK(calls == 1);
}

CHECK_GROUP("system events: route and interface registrations") {
  // What this system registers; under Wine reported, not required.
  {
    Watchdog watchdog("subscribe and unsubscribe", 10000);
    auto received = std::make_shared<Received>();
    win32::Win32SystemEvents events;
    const SystemEventSupport support = events.subscribe(received->recorder());
    const bool routes = support.missing.find("NotifyRouteChange2") == std::string::npos &&
                        support.missing.find("CancelMibChangeNotify2") == std::string::npos;
    const bool interfaces = support.missing.find("NotifyIpInterfaceChange") == std::string::npos &&
                            support.missing.find("CancelMibChangeNotify2") == std::string::npos;
    std::printf("  route changes: %s; interface changes: %s; networkChanges=%d\n", routes ? "registered" : "missing",
                interfaces ? "registered" : "missing", support.networkChanges ? 1 : 0);
    std::printf("  missing: %s\n", support.missing.empty() ? "(nothing)" : support.missing.c_str());
    CHECK(support.networkChanges == (routes && interfaces));
    if (!wincheck::underWine()) CHECK_NOTE(support.networkChanges, support.missing);

    if (routes) {
      // A route added through IP Helper: does the registration see it?
      win32::Win32IpHelper ip;
      std::vector<IpAddrRow> addresses;
      ip.addressTable(addresses, false);
      const IpAddrRow* local = nullptr;
      for (const IpAddrRow& a : addresses)
        if (a.addr != 0 && (!local || networkToDotted(local->addr) == "127.0.0.1")) local = &a;
      if (!local) {
        std::printf("  no local address to route through: route add not tried\n");
      } else {
        IpForwardRow row{};
        row.dest = *dottedToNetwork("198.51.100.0");
        row.mask = *dottedToNetwork("255.255.255.0");
        row.nextHop = local->addr;
        row.ifIndex = local->ifIndex;
        row.type = 3;  // direct: the next hop is this interface's own address
        row.proto = 3;
        row.metric1 = 50;
        row.metric2 = row.metric3 = row.metric4 = row.metric5 = 0xFFFFFFFF;
        const auto before = received->count(SystemEvent::NetworkChanged);
        const int rc = ip.createForwardEntry(row);
        std::printf("  CreateIpForwardEntry 198.51.100.0/24 via %s (interface %u) = %d\n",
                    networkToDotted(local->addr).c_str(), static_cast<unsigned>(local->ifIndex), rc);
        if (rc == 0) {
          bool seen = false;
          for (int i = 0; i < 30 && !seen; ++i) {
            Sleep(100);
            seen = received->count(SystemEvent::NetworkChanged) > before;
          }
          std::printf("  route change notified within 3 s: %s\n", seen ? "yes" : "no");
          if (!wincheck::underWine()) CHECK(seen);
          std::printf("  DeleteIpForwardEntry = %d\n", ip.deleteForwardEntry(row));
        }
      }
    }

    events.unsubscribe();
    // No call after unsubscribe returned, also not from a change made now.
    const std::size_t afterUnsubscribe = received->size();
    Sleep(1000);
    CHECK(received->size() == afterUnsubscribe);

    // Subscribing again, and again: each replaces the last, nothing is left registered twice.
    for (int i = 0; i < 5; ++i) events.subscribe(received->recorder());
    // Destroyed while subscribed: the destructor unsubscribes.
  }
}
