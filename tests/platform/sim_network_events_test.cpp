/*
 * Drives the simulated system events through a SimRig loaded with the kMachine document and checks
 * two things after each action: the machine file on disk and the list of events a subscriber was
 * told. The fixture subscribes in its constructor and records every SystemEvent into told. The
 * table-driven tests rebuild the rig from kMachine before each case, so no case inherits another's
 * tables. Helpers filter the route, address, ARP and adapter tables, and dial a VPN line on the
 * virtual scheduler. Later tests cover suspend and resume, the display, the text inbox read on a
 * timer, and the count of open handles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/diag_log.h"
#include "platform/iphelper.h"
#include "platform/sim/sim_network_events.h"
#include "platform/sim/sim_ras.h"
#include "support/sim_rig.h"

namespace zq {
namespace {

using nlohmann::json;
using testing::SimRig;
using Events = std::vector<SystemEvent>;

// A LAN on interface 11 (192.168.1.100/24 through 192.168.1.1, interface
// metric 25) with the system's on-link rows and a host route another program
// added through the gateway; a VPN server to dial.
const char* kMachine = R"({
  "network": {
    "routes": [
      {"dest": "0.0.0.0", "mask": "0.0.0.0", "next_hop": "192.168.1.1", "if_index": 11, "type": 4, "proto": 3, "metric1": 25},
      {"dest": "192.168.1.0", "mask": "255.255.255.0", "next_hop": "192.168.1.100", "if_index": 11, "type": 3, "proto": 3, "metric1": 281},
      {"dest": "192.168.1.100", "mask": "255.255.255.255", "next_hop": "192.168.1.100", "if_index": 11, "type": 3, "proto": 3, "metric1": 281},
      {"dest": "198.51.100.7", "mask": "255.255.255.255", "next_hop": "192.168.1.1", "if_index": 11, "type": 4, "proto": 3, "metric1": 25}],
    "arp": [{"if_index": 11, "addr": "192.168.1.1", "mac": "00-1a-2b-3c-4d-5e", "type": 3}],
    "addresses": [{"addr": "192.168.1.100", "if_index": 11, "mask": "255.255.255.0"}],
    "adapters": [{"name": "{LAN}", "if_index": 11, "metric": 25,
                  "addresses": [{"address": "192.168.1.100", "mask": "255.255.255.0"}],
                  "gateways": ["192.168.1.1"], "dns": ["192.168.1.1"]}]},
  "hosts": {"hk1.example": ["203.0.113.11"]},
  "ras": {"servers": {"203.0.113.11": {"users": {"demo": "demo123"}, "connect_ms": 1000,
                                       "tx_bytes_per_s": 100, "rx_bytes_per_s": 1000}}}})";

// Collects every route whose dest matches exactly, in table order, so callers can check both how
// many there are and where each sits. The mask is not compared, so rows with the same dest and
// different masks all come back.
json routesTo(const json& doc, const std::string& dest) {
  json out = json::array();
  for (const auto& r : doc["network"]["routes"]) {
    if (r["dest"] == dest) out.push_back(r);
  }
  return out;
}

// Keeps the rows of the named network table that sit on ifIndex. A row without if_index counts as
// 0, so it never matches the positive interfaces used here. The rows are copied out, and the
// document is left as it was.
std::vector<json> rowsOn(const json& doc, const char* table, int ifIndex) {
  std::vector<json> out;
  for (const auto& r : doc["network"][table]) {
    if (r.value("if_index", 0) == ifIndex) out.push_back(r);
  }
  return out;
}

// A Wi-Fi network on interface 12.
sim::NetworkSpec wifi() {
  // Interface 12 is absent from kMachine, so addNetwork accepts this spec. Metric 35 is the value
  // the new default route is expected to carry.
  sim::NetworkSpec joined;
  joined.ifIndex = 12;
  joined.address = "192.168.43.20";
  joined.mask = "255.255.255.0";
  joined.gateway = "192.168.43.1";
  joined.dns = {"192.168.43.1"};
  joined.metric = 35;
  return joined;
}

// The members are public because the Case lambdas in the table test take the fixture by reference
// and call its helpers.
class SimNetworkEventsTest : public ::testing::Test {
 public:  // the cases of a table reach in
  // Subscribing here means every test sees events from its first action. A test that restarts the
  // rig must call listen again on the new platform.
  SimNetworkEventsTest() : rig(kMachine) { listen(); }

  SimNetworkEvents& events() { return rig.sim->events(); }
  void listen() {
    // The lambda captures this, so the fixture must outlive the subscription. Each delivered event
    // is appended in order, which lets tests compare whole sequences.
    rig.p.systemEvents->subscribe([this](SystemEvent e) { told.push_back(e); });
  }

  // Removes the LAN default route the way another client would through the IP helper, naming it by
  // dest 0, mask 0, the gateway and interface 11. A nonzero result fails the test.
  void deleteDefaultRoute() {
    IpForwardRow row;
    row.dest = 0;
    row.mask = 0;
    row.nextHop = *dottedToNetwork("192.168.1.1");
    row.ifIndex = 11;
    ASSERT_EQ(rig.p.ipHelper->deleteForwardEntry(row), 0);
  }

  // Dials the kMachine server by host name with PPTP only. It then advances the clock by that
  // server's connect_ms of 1000, so the line is connected before the handle is returned.
  RasHandle dial() {
    RasEntryProps props;
    props.vpnStrategy = VpnStrategy::PptpOnly;
    props.localPhoneNumber = "hk1.example";
    EXPECT_TRUE(rig.p.ras->setEntryProperties("vpn", props).ok());
    RasHandle h = 0;
    EXPECT_TRUE(rig.p.ras->dial({"vpn", "", "demo", "demo123"}, h, {}).ok());
    rig.scheduler.advance(1000);
    EXPECT_EQ(lineState(h), kRasConnected);
    return h;
  }

  int lineState(RasHandle h) {
    // The -1 starting values only show if connectStatus leaves them unset.
    int state = -1, error = -1;
    EXPECT_TRUE(rig.p.ras->connectStatus(h, state, error).ok());
    return state;
  }

  std::size_t enumerated() {
    std::vector<RasConnInfo> conns;
    rig.p.ras->enumConnections(conns);
    return conns.size();
  }

  SimRig rig;
  Events told;
};

TEST_F(SimNetworkEventsTest, PlatformHandsOutTheEventsWithEveryKindSupported) {
  // The platform's event source must be the very object the simulator exposes. Otherwise events
  // raised through events() would not reach platform subscribers.
  EXPECT_EQ(rig.p.systemEvents, &events());
  // The returned support says which kinds of event the simulator can deliver. An empty missing
  // list means no kind is absent.
  SystemEventSupport support = events().subscribe([](SystemEvent) {});
  EXPECT_TRUE(support.networkChanges);
  EXPECT_TRUE(support.powerEvents);
  EXPECT_TRUE(support.missing.empty());
}

// Each network event's effect on the machine and what it tells.
TEST_F(SimNetworkEventsTest, NetworkEventsChangeTheTablesAsWindowsDoesAndTellOnlyWhenTheyChangeSomething) {
  // Each case has an optional setup, the event call, a check of the resulting document, and the
  // events a listener should hear. The event call returns whether anything changed.
  struct Case {
    const char* name;
    std::function<void(SimNetworkEventsTest&)> before;
    std::function<bool(SimNetworkEvents&)> event;
    std::function<void(const json& doc)> check;
    Events expected;
  };
  // The single event that every effective network change is expected to produce.
  const Events changed{SystemEvent::NetworkChanged};
  const Case cases[] = {
      {"renew puts the deleted default route back, protocol 3, metric of the adapter",
       [](auto& t) { t.deleteDefaultRoute(); },
       [](auto& e) { return e.restoreDefaultRoute(11); },
       [](const json& doc) {
         // The deleted row comes back with the adapter's metric of 25 and the LAN gateway.
         auto def = routesTo(doc, "0.0.0.0");
         ASSERT_EQ(def.size(), 1u);
         EXPECT_EQ(def[0]["next_hop"], "192.168.1.1");
         EXPECT_EQ(def[0]["if_index"], 11);
         EXPECT_EQ(def[0]["proto"], 3);
         EXPECT_EQ(def[0]["metric1"], 25);
         EXPECT_EQ(def[0]["metric2"], 0xFFFFFFFFu);  // a full row, as the others
       },
       changed},
      {"renew with the route there changes nothing",
       nullptr,
       [](auto& e) { return e.restoreDefaultRoute(11); },
       [](const json& doc) { EXPECT_EQ(routesTo(doc, "0.0.0.0").size(), 1u); },
       {}},
      {"move to another network on the same interface",
       nullptr,
       [](auto& e) { return e.moveNetwork(11, "10.0.0.23", "255.255.255.0", "10.0.0.1", {"10.0.0.1", "10.0.0.2"}); },
       [](const json& doc) {
         // The move rewrites the default route in place: there is still one, now through the new
         // gateway.
         auto def = routesTo(doc, "0.0.0.0");
         ASSERT_EQ(def.size(), 1u);
         EXPECT_EQ(def[0]["next_hop"], "10.0.0.1");
         EXPECT_EQ(def[0]["if_index"], 11);
         // Another program's route through the old gateway stays.
         ASSERT_EQ(routesTo(doc, "198.51.100.7").size(), 1u);
         EXPECT_EQ(routesTo(doc, "198.51.100.7")[0]["next_hop"], "192.168.1.1");
         // The on-link rows follow the address.
         EXPECT_TRUE(routesTo(doc, "192.168.1.0").empty());
         ASSERT_EQ(routesTo(doc, "10.0.0.0").size(), 1u);
         EXPECT_EQ(routesTo(doc, "10.0.0.0")[0]["next_hop"], "10.0.0.23");
         ASSERT_EQ(routesTo(doc, "10.0.0.23").size(), 1u);
         // The address, the ARP neighbour and the adapter's own lists all follow the new network.
         // The old gateway's neighbour row is replaced rather than kept beside the new one.
         auto addrs = rowsOn(doc, "addresses", 11);
         ASSERT_EQ(addrs.size(), 1u);
         EXPECT_EQ(addrs[0]["addr"], "10.0.0.23");
         auto arp = rowsOn(doc, "arp", 11);
         ASSERT_EQ(arp.size(), 1u);
         EXPECT_EQ(arp[0]["addr"], "10.0.0.1");
         const json& adapter = doc["network"]["adapters"][0];
         EXPECT_EQ(adapter["addresses"], json::parse(R"([{"address": "10.0.0.23", "mask": "255.255.255.0"}])"));
         EXPECT_EQ(adapter["gateways"], json::array({"10.0.0.1"}));
         EXPECT_EQ(adapter["dns"], json::array({"10.0.0.1", "10.0.0.2"}));
       },
       changed},
      {"another interface appears with its own default route",
       nullptr,
       [](auto& e) { return e.addNetwork(wifi()); },
       [](const json& doc) {
         // The new interface's default route is expected after the LAN's, at index 1, with the
         // spec's metric of 35.
         auto def = routesTo(doc, "0.0.0.0");
         ASSERT_EQ(def.size(), 2u);
         EXPECT_EQ(def[1]["next_hop"], "192.168.43.1");
         EXPECT_EQ(def[1]["if_index"], 12);
         EXPECT_EQ(def[1]["metric1"], 35);
         EXPECT_EQ(rowsOn(doc, "addresses", 12).size(), 1u);
         ASSERT_EQ(rowsOn(doc, "arp", 12).size(), 1u);
         EXPECT_EQ(rowsOn(doc, "arp", 12)[0]["addr"], "192.168.43.1");
         auto adapter = rowsOn(doc, "adapters", 12);
         ASSERT_EQ(adapter.size(), 1u);
         EXPECT_EQ(adapter[0]["gateways"], json::array({"192.168.43.1"}));
         EXPECT_EQ(adapter[0]["if_type"], 71);
       },
       changed},
      {"adapter down takes its addresses, neighbours and every route on it",
       nullptr,
       [](auto& e) { return e.adapterDown(11); },
       [](const json& doc) {
         EXPECT_TRUE(rowsOn(doc, "routes", 11).empty());
         EXPECT_TRUE(rowsOn(doc, "addresses", 11).empty());
         EXPECT_TRUE(rowsOn(doc, "arp", 11).empty());
         auto adapter = rowsOn(doc, "adapters", 11);
         ASSERT_EQ(adapter.size(), 1u);
         EXPECT_TRUE(adapter[0]["addresses"].empty());
         EXPECT_TRUE(adapter[0]["gateways"].empty());
       },
       changed},
      {"adapter down twice changes nothing the second time",
       [](auto& t) { t.events().adapterDown(11); },
       [](auto& e) { return e.adapterDown(11); },
       [](const json& doc) { EXPECT_TRUE(rowsOn(doc, "routes", 11).empty()); },
       {}},
      {"adapter up brings back what the system had, not the routes programs added",
       [](auto& t) { t.events().adapterDown(11); },
       [](auto& e) { return e.adapterUp(11); },
       [](const json& doc) {
         // The restored tables are compared with the untouched kMachine ones. The system's rows
         // must match exactly, while the program-added host route must not return.
         json original = json::parse(kMachine)["network"];
         EXPECT_EQ(doc["network"]["addresses"], original["addresses"]);
         EXPECT_EQ(doc["network"]["arp"], original["arp"]);
         EXPECT_EQ(doc["network"]["adapters"], original["adapters"]);
         EXPECT_EQ(routesTo(doc, "0.0.0.0").size(), 1u);
         EXPECT_EQ(routesTo(doc, "192.168.1.0").size(), 1u);
         EXPECT_TRUE(routesTo(doc, "198.51.100.7").empty());
       },
       changed},
      {"adapter up on an adapter that is up acts as a reconnect",
       [](auto& t) { t.deleteDefaultRoute(); },
       [](auto& e) { return e.adapterUp(11); },
       [](const json& doc) { EXPECT_EQ(routesTo(doc, "0.0.0.0").size(), 1u); },
       changed},
  };
  // Before each case the simulator and machine are dropped, the file is rewritten from kMachine
  // and the rig is restarted. This clears the previous case's tables and its subscription, so
  // listen subscribes again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.sim.reset();
    rig.machine.reset();
    rig.file.write(kMachine);
    rig.restart();
    listen();
    if (c.before) c.before(*this);
    // told is cleared after the setup so that only the event under test counts. For example, in
    // the double adapterDown case the first call tells NetworkChanged, yet the expected list is
    // empty.
    told.clear();
    // The event must return true exactly when something is expected to be told. This ties "changed
    // something" to "told something".
    EXPECT_EQ(c.event(events()), !c.expected.empty());
    EXPECT_EQ(told, c.expected);
    c.check(rig.disk());
  }
}

TEST_F(SimNetworkEventsTest, BadArgumentsThrowAndChangeNothing) {
  const json before = rig.disk();
  EXPECT_THROW(events().restoreDefaultRoute(99), std::invalid_argument);
  EXPECT_THROW(events().adapterDown(99), std::invalid_argument);
  EXPECT_THROW(events().moveNetwork(11, "10.0.0.300", "255.255.255.0", "10.0.0.1", {}), std::invalid_argument);
  sim::NetworkSpec taken;
  taken.ifIndex = 11;
  taken.address = "10.1.1.2";
  taken.mask = "255.255.255.0";
  taken.gateway = "10.1.1.1";
  EXPECT_THROW(events().addNetwork(taken), std::invalid_argument);
  EXPECT_EQ(rig.disk(), before);
  EXPECT_TRUE(told.empty());
}

TEST_F(SimNetworkEventsTest, LinesReachedThroughAnInterfaceDropWhenItGoesDownOrMoves) {
  struct Case {
    const char* name;
    std::function<void(SimNetworkEvents&)> event;
    bool drops;
  };
  const Case cases[] = {
      {"down", [](auto& e) { e.adapterDown(11); }, true},
      {"move", [](auto& e) { e.moveNetwork(11, "10.0.0.23", "255.255.255.0", "10.0.0.1", {}); }, true},
      {"another interface down",
       [](auto& e) {
         e.addNetwork(wifi());
         e.adapterDown(12);
       },
       false},
  };
  // Each iteration dials a new line over interface 11 and ends by restoring the LAN, so every dial
  // starts from the same tables.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasHandle h = dial();
    // The dial is expected to add a host route to the server, so the line depends on interface 11.
    ASSERT_EQ(routesTo(rig.disk(), "203.0.113.11").size(), 1u);  // the host route to the server, through 11
    c.event(events());
    EXPECT_EQ(lineState(h), c.drops ? kRasDisconnected : kRasConnected);
    EXPECT_EQ(enumerated(), c.drops ? 0u : 1u);
    // The line's adapter row is looked up at if_index 100 plus the handle modulo 1000; handle 7,
    // for example, gives interface 107. The row must vanish only when the line drops.
    EXPECT_EQ(rowsOn(rig.disk(), "adapters", 100 + static_cast<int>(h) % 1000).size(), c.drops ? 0u : 1u);
    // The handle is hung up in every case, whether or not the line dropped.
    rig.p.ras->hangUp(h, 0);
    if (!c.drops) continue;
    events().adapterUp(11);
    events().moveNetwork(11, "192.168.1.100", "255.255.255.0", "192.168.1.1", {"192.168.1.1"});
  }
}

TEST_F(SimNetworkEventsTest, SuspendChangesNothingResumeDropsTheLinesAndBringsTheLanBackFirst) {
  RasHandle h = dial();
  deleteDefaultRoute();  // the client's lock
  // Ten seconds at the server's 100 B/s sent and 1000 B/s received gives the 1000 and 10,000 byte
  // counts checked after resume.
  rig.scheduler.advance(10'000);
  told.clear();
  const json beforeSleep = rig.disk();

  events().suspend();
  EXPECT_EQ(told, Events{SystemEvent::Suspending});
  EXPECT_EQ(rig.disk(), beforeSleep);

  // Eight hours pass while asleep. The statistics below must not count them.
  rig.scheduler.sleepFor(8 * 3600 * 1000);
  events().resume();
  // NetworkChanged comes between Suspending and Resumed, so a listener sees the restored network
  // before it hears of the resume.
  EXPECT_EQ(told, (Events{SystemEvent::Suspending, SystemEvent::NetworkChanged, SystemEvent::Resumed}));
  EXPECT_EQ(lineState(h), kRasDisconnected);
  EXPECT_EQ(enumerated(), 0u);
  // The default route the test deleted is expected back through the LAN gateway once the line has
  // dropped.
  auto def = routesTo(rig.disk(), "0.0.0.0");
  ASSERT_EQ(def.size(), 1u);  // the LAN's, the line's went with it
  EXPECT_EQ(def[0]["next_hop"], "192.168.1.1");
  // The traffic ends when the computer went to sleep.
  std::uint32_t tx = 0, rx = 0;
  // Statistics still answer for the dropped line because its handle has not been hung up.
  ASSERT_TRUE(rig.p.ras->statistics(h, tx, rx).ok());
  EXPECT_EQ(tx, 1000u);
  EXPECT_EQ(rx, 10'000u);
}

TEST_F(SimNetworkEventsTest, ClockChangeOnlyTells) {
  const json before = rig.disk();
  events().clockChanged();
  EXPECT_EQ(told, Events{SystemEvent::ClockChanged});
  EXPECT_EQ(rig.disk(), before);
}

// A sleep in S0: the display goes off and comes on, nothing else is told or changed.
TEST_F(SimNetworkEventsTest, TheDisplayGoingOffAndOnOnlyTellsEachChangeOnce) {
  const json before = rig.disk();
  // The first displayOn and the second displayOff repeat the current state. So four calls tell
  // only two events.
  events().displayOn();  // on already
  events().displayOff();
  events().displayOff();
  events().displayOn();
  EXPECT_EQ(told, (Events{SystemEvent::DisplayOff, SystemEvent::DisplayOn}));
  EXPECT_EQ(rig.disk(), before);
  told.clear();
  // The inbox's text commands reach the same effects through applyLine, which returns true for a
  // line it accepted. An unknown display state throws.
  EXPECT_TRUE(events().applyLine("display off"));
  EXPECT_TRUE(events().applyLine("display on"));
  EXPECT_EQ(told, (Events{SystemEvent::DisplayOff, SystemEvent::DisplayOn}));
  EXPECT_THROW(events().applyLine("display dim"), std::invalid_argument);
}

TEST_F(SimNetworkEventsTest, NothingIsToldAfterUnsubscribeAndTheTablesStillChange) {
  // Unsubscribing stops the telling only: adapterDown still returns true and still clears the
  // interface's addresses.
  events().unsubscribe();
  EXPECT_TRUE(events().adapterDown(11));
  events().clockChanged();
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(rowsOn(rig.disk(), "addresses", 11).empty());
}

// Captures log text through setLogSink for the test's lifetime, so bad inbox lines can be found by
// their text. The destructor puts the previous sink back.
class InboxTest : public SimNetworkEventsTest {
 protected:
  InboxTest() {
    previous = setLogSink([this](LogLevel, std::string_view text) { logged.emplace_back(text); });
  }
  ~InboxTest() override { setLogSink(std::move(previous)); }

  // Append mode creates the inbox if it is absent and keeps earlier lines, so successive calls
  // queue commands in order.
  void append(const std::string& lines) { std::ofstream(events().inboxPath(), std::ios::app) << lines; }

  LogSink previous;
  std::vector<std::string> logged;
};

TEST_F(InboxTest, GoodLinesApplyInOrderBadLinesAreLoggedWithTheirTextAndSkipped) {
  append("down 11\n"
         "\n"
         "# a comment\n"
         "fly 11\n"
         "up eleven\n"
         "up 11\r\n"
         "move 11 10.0.0.23 255.255.255.0\n"
         "move 11 10.0.0.23 255.255.255.0 10.0.0.1 10.0.0.1\n"
         "add-network 12 192.168.43.20 255.255.255.0 192.168.43.1 192.168.43.1\n"
         "renew 12\n"
         "clock\n");
  // Six lines take effect: down, the CRLF-ended up, the full move, add-network, renew 12 and
  // clock. The blank and comment lines are ignored. fly, "up eleven" and the move missing its
  // gateway are logged and skipped. renew 12 tells nothing because add-network already gave
  // interface 12 its route.
  EXPECT_EQ(events().pollInbox(), 6);
  EXPECT_EQ(told, (Events{SystemEvent::NetworkChanged, SystemEvent::NetworkChanged, SystemEvent::NetworkChanged,
                          SystemEvent::NetworkChanged, SystemEvent::ClockChanged}));
  json doc = rig.disk();
  auto def = routesTo(doc, "0.0.0.0");
  ASSERT_EQ(def.size(), 2u);
  // The move rewrote the LAN default route in place at index 0, and the new interface's route
  // follows it.
  EXPECT_EQ(def[0]["next_hop"], "10.0.0.1");
  EXPECT_EQ(def[1]["next_hop"], "192.168.43.1");
  for (const char* bad : {"fly 11", "up eleven", "move 11 10.0.0.23 255.255.255.0"}) {
    bool found = false;
    // Each bad line must appear in the log inside double quotes.
    for (const auto& line : logged) found |= line.find(std::string("\"") + bad + "\"") != std::string::npos;
    EXPECT_TRUE(found) << bad;
  }
  // A poll consumes the inbox by deleting the file, so a second poll finds nothing.
  EXPECT_FALSE(std::filesystem::exists(events().inboxPath()));
  EXPECT_EQ(events().pollInbox(), 0);  // read once
}

TEST_F(InboxTest, ReadEveryHalfSecondWhileSubscribedAndSleepResumesOnTheScheduler) {
  append("down 11\n");
  // The inbox is polled every 500 ms while subscribed, so one tick applies the queued line.
  rig.scheduler.advance(500);
  EXPECT_EQ(told, Events{SystemEvent::NetworkChanged});

  append("up 11\nsleep 30\n");
  // sleep 30 is read at this poll and suspends at once. Resume is scheduled 30 s after the poll,
  // so it has not come 29 s later but has a further second on.
  rig.scheduler.advance(500);
  EXPECT_EQ(told.back(), SystemEvent::Suspending);
  rig.scheduler.advance(29'000);
  EXPECT_EQ(told.back(), SystemEvent::Suspending);
  rig.scheduler.advance(1000);
  EXPECT_EQ(told.back(), SystemEvent::Resumed);

  events().unsubscribe();
  append("down 11\n");
  // Without a subscriber the timer no longer reads the inbox, so the file stays for a later
  // reader.
  rig.scheduler.advance(5000);
  EXPECT_TRUE(std::filesystem::exists(events().inboxPath()));  // nobody listens: left for later
}

TEST(SimPlatformHandles, CountsTheConnectionHandlesAndTheSubscription) {
  SimRig rig(kMachine);
  // Open handles count the event subscription and each dialled connection.
  EXPECT_EQ(rig.sim->openHandleCount(), 0u);
  rig.p.systemEvents->subscribe([](SystemEvent) {});
  EXPECT_EQ(rig.sim->openHandleCount(), 1u);
  RasEntryProps props;
  props.localPhoneNumber = "203.0.113.11";
  rig.p.ras->setEntryProperties("vpn", props);
  RasHandle h = 0;
  ASSERT_TRUE(rig.p.ras->dial({"vpn", "", "demo", "demo123"}, h, {}).ok());
  rig.scheduler.advance(1000);
  EXPECT_EQ(rig.sim->openHandleCount(), 2u);
  rig.sim->ras().dropConnection(h);
  // A line dropped from the simulator's side keeps its handle open until the client hangs up.
  EXPECT_EQ(rig.sim->openHandleCount(), 2u);  // held until hung up
  rig.p.ras->hangUp(h, 0);
  rig.p.systemEvents->unsubscribe();
  // Hanging up and unsubscribing release both handles, bringing the count back to zero.
  EXPECT_EQ(rig.sim->openHandleCount(), 0u);
}

}  // namespace
}  // namespace zq
