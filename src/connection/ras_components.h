#pragma once
// The three remote-access components the main window owns, as thin classes over
// the RasApi seam:
//   PhonebookEntryEditor  - the entry editor (role of TMagRasEdt)
//   RasDialer             - the dialer: dial, state, hang-up (role of TMagRasCon)
//   TrafficCounters       - the traffic counters (role of TMagRasPer)
// Method names follow the component operations the handlers call, so the
// handlers read the same as the operations they perform.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ras.h"

namespace zq {

// The dialer's value while no state is known.
constexpr int kRasStateUnknown = 601;
constexpr const char* kConnectedOnline = "Connected/Online";

class PhonebookEntryEditor {
 public:
  explicit PhonebookEntryEditor(RasApi& ras) : ras_(ras) {}

  // All properties back to defaults: options off, credentials empty; TCP/IP,
  // IP header compression and remote default gateway on.
  void pppDefault();
  int phonebookLocation = 1;  // 1: the all-users phonebook (the seam only has that one)

  RasEntryProps props;
  std::string userName;
  std::string password;

  // Success: entry written.
  RasResult putAllEntryProps(const std::string& entry);
  // Success: user name and password stored for the entry.
  RasResult putDialProps(const std::string& entry);

 private:
  RasApi& ras_;
};

class RasDialer {
 public:
  explicit RasDialer(RasApi& ras);

  int phonebookLocation = 1;
  std::string entryName;

  // RAS state (8192 connected, 8193 disconnected) or, after a dial error, the
  // error code; 601 while no state is known.
  int connectState() const { return *state_; }
  // Text of connectState; "Connected/Online" exactly for 8192.
  std::string getMessText();
  // Text of the last state or error.
  std::string statusStr();

  // Loads the stored credentials of entryName; success = loaded.
  RasResult getDialParams();
  // Starts the asynchronous dial of entryName with the loaded credentials;
  // success = started, `handle` filled. Progress updates connectState.
  RasResult autoConnectEx(RasHandle& handle);
  // Refreshes connectState from the dialer (601 for handle 0).
  RasResult currentStatusEx(RasHandle handle, int subEntry = 0);
  // Success = clientIp and serverIp filled.
  RasResult getProtocolEx(RasHandle handle);
  std::string clientIp, serverIp;
  // Success = phoneCanonical of entryName filled.
  RasResult getEntryProperties();
  std::string phoneCanonical;
  // Hangs up, waiting at most waitMs; with events the state moves to disconnected.
  RasResult disconnectEx(RasHandle handle, int subEntry, int waitMs, bool events);
  // A failure when an entry of that name exists or the name is not valid.
  RasResult validateName(const std::string& name);
  // The first active connection under `entry` (any listed position) into
  // currentConnectionName / currentConnection; true when one is found.
  bool getConnection(const std::string& entry);
  std::string currentConnectionName;
  RasHandle currentConnection = 0;
  // Removes entryName from the phonebook.
  RasResult deletePhonebook();

 private:
  RasApi& ras_;
  // Shared with the dial notifier so a late notification never touches a
  // destroyed dialer.
  std::shared_ptr<int> state_ = std::make_shared<int>(kRasStateUnknown);
  std::shared_ptr<RasHandle> dialling_ = std::make_shared<RasHandle>(0);
  RasDialParams params_;
  std::string failureText_;  // text of the last refused dial start
};

class TrafficCounters {
 public:
  explicit TrafficCounters(RasApi& ras) : ras_(ras) {}
  // Slot 1: the connection counted.
  void setSlot1(RasHandle handle) { slot1_ = handle; }
  RasHandle slot1() const { return slot1_; }
  // Refreshes the counters; they keep their values when the dialer refuses.
  RasResult getPerfStats();
  std::uint32_t statsXmit() const { return xmit_; }
  std::uint32_t statsRecv() const { return recv_; }
  void resetPerfStats() { xmit_ = recv_ = 0; }

 private:
  RasApi& ras_;
  RasHandle slot1_ = 0;
  std::uint32_t xmit_ = 0, recv_ = 0;
};

// The three components, created together after login.
struct RasComponents {
  explicit RasComponents(RasApi& ras) : editor(ras), dialer(ras), counters(ras) {}
  PhonebookEntryEditor editor;
  RasDialer dialer;
  TrafficCounters counters;
};

}  // namespace zq
