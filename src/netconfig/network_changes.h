#pragma once
// The one way the network code changes the routing table and the adapters'
// "NameServer" values: each change is recorded (network_record.h) before it is
// applied, so that a killed client's changes can be undone at the next start.
// A route list operation is recorded once before its first change (everything
// it may do) and once after its last (what it did), so the cost of the record
// grows with the changes, not with their square. A clean exit keeps only what
// it could not undo.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "netconfig/network_record.h"
#include "platform/iphelper.h"
#include "platform/registry.h"

namespace zq {

// The one way the network code changes the system.
class NetworkChanges {
 public:
  // Off: the changes are made without any record (a baseline for measuring the record).
  enum class Recording { On, Off };
  // `undoOwed` hears when the record starts to hold something to undo (true)
  // and when it is empty again (false): the window holds the end of the
  // user's session up meanwhile.
  NetworkChanges(IpHelper& ipHelper, Registry& registry, Recording recording = Recording::On,
                 std::function<void(bool owed)> undoOwed = {})
      : ipHelper_(ipHelper), registry_(registry), recording_(recording == Recording::On),
        undoOwed_(std::move(undoOwed)) {}

  // Carries what an earlier run could not undo, so that this run's record keeps it.
  void adopt(const NetworkJournal& outstanding);

  // One route list operation. `table` is the forward table read just before:
  // a route already in it is the system's and is never recorded as the
  // client's. Returns each row's result (0 = done).
  // `givingBack`: the default routes among the rows are the network's, given
  // back by the lock (through the gateway of the network the computer is on
  // then): recorded as owed to the user, never as the client's.
  std::vector<int> createRoutes(const std::vector<IpForwardRow>& rows, const std::vector<IpForwardRow>& table,
                                bool givingBack = false);
  std::vector<int> deleteRoutes(const std::vector<IpForwardRow>& rows);
  // One route (reads the table itself).
  int createRoute(const IpForwardRow& row);
  int deleteRoute(const IpForwardRow& row);
  // Writes the adapter's "NameServer" (creating its key), its IPv6 one when
  // `ipv6`; false when refused.
  bool writeNameServer(const std::string& adapter, const std::string& value, bool ipv6 = false);
  // The adapter's IPv6 "NameServer" now; nullopt when it has none or it cannot be read.
  std::optional<std::string> ipv6NameServer(const std::string& adapter);
  // Puts back the "NameServer" of every adapter but `except` whose value is
  // still what the client wrote, and forgets them; a refused write stays
  // recorded. `except`'s IPv6 value is put back too. Returns the number of
  // refused write-backs.
  int restoreNameServersExcept(const std::string& except);
  // A dial-up connection under `entryName`: recorded before its dial starts
  // (false when the record cannot be stored), forgotten once it is hung up.
  bool dialUpStarting(const std::string& entryName);
  void dialUpHungUp(const std::string& entryName);
  // A clean exit, after its own undo steps: the record keeps only what is
  // still to undo (a route still there, a default route still missing, a
  // "NameServer" still holding the client's list), marked as left by the exit.
  // The dial-up connections stay recorded too, until their hang-up (the
  // exit's next step); the returned record leaves them out.
  NetworkJournal closeAtExit();

  const NetworkJournal& journal() const { return journal_; }

 private:
  // Makes `next` the record and stores it; false when it cannot be stored.
  bool record(const NetworkJournal& next);
  // Stores the record as it is.
  bool store();
  // Tells `undoOwed_` when the record went from empty to not, or back.
  void tellWhetherUndoOwed();
  // Runs a change: before it, the record covers both outcomes; after it, the
  // record of the outcome.
  template <typename Apply>
  bool change(const NetworkJournal& next, Apply apply);

  IpHelper& ipHelper_;
  Registry& registry_;
  bool recording_;
  bool keyClosed_ = false;  // the record's key has its administrators-only list
  std::string storedIpv6_;  // the IPv6 value as last stored ("": none)
  NetworkJournal journal_;
  std::function<void(bool owed)> undoOwed_;
  bool owedTold_ = false;
};

}  // namespace zq
