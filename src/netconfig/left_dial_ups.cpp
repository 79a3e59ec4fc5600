/*
 * Ends the dial-up connections a previous run recorded as left up. It lists the open connections,
 * hangs up each one listed under a recorded name, then lists again and counts a connection as
 * ended only once it is no longer listed. Ended and already-gone connections lose their phonebook
 * entry. Those still up, or all of them when the first listing fails, go into the report's
 * outstanding list for the next start.
 */
#include "netconfig/left_dial_ups.h"

#include <algorithm>

#include "platform/diag_log.h"

namespace zq {

namespace {

// As long as the connection's own hang-up waits.
constexpr int kHangUpWaitMs = 3000;

bool listedUnder(const std::vector<RasConnInfo>& open, const std::string& name) {
  return std::any_of(open.begin(), open.end(), [&](const RasConnInfo& c) { return sameEntryName(c.entryName, name); });
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

void keepForNextStart(const std::string& name, UndoReport& report) {
  report.dialUpsNotEnded.push_back(name);
  report.outstanding.dialUps.push_back(name);
}

// The entry of a dial cut short may still be in the phonebook; one that is
// gone already is what the dial leaves once connected.
void deleteEntry(RasApi& ras, const std::string& name) {
  const RasResult rc = ras.deleteEntry(name);
  // A missing entry is no reason for a warning.
  if (!rc.ok() && rc.code != kRasErrorNoEntry)
    logWarn("network restore: the phonebook entry " + quoted(name) + " could not be deleted (" +
            std::to_string(rc.code) + ")");
}

}  // namespace

void endLeftDialUps(RasApi& ras, const std::vector<std::string>& recorded, UndoReport& report) {
  if (recorded.empty()) return;
  std::vector<RasConnInfo> open;
  if (const RasResult rc = ras.enumConnections(open); !rc.ok()) {
    logWarn("network restore: the dial-up connections cannot be listed (" + std::to_string(rc.code) +
            "); the recorded ones stay recorded");
    // Without the list nothing can be told apart, so every recorded name is kept.
    for (const auto& name : recorded) keepForNextStart(name, report);
    return;
  }
  std::vector<std::string> hungUp;
  for (const auto& name : recorded) {
    if (!listedUnder(open, name)) {
      logInfo("network restore: the dial-up connection " + quoted(name) + " is no longer up");
      deleteEntry(ras, name);
      continue;
    }
    // Every open connection under the name is hung up, in case the name is open more than once.
    for (const auto& c : open) {
      if (!sameEntryName(c.entryName, name)) continue;
      const RasResult rc = ras.hangUp(c.handle, kHangUpWaitMs);
      logInfo("network restore: hang up the dial-up connection " + quoted(name) + " the last run left up" +
              (rc.ok()                            ? ""
               : rc.error == RasError::StillUp ? ": not ended within the wait"
                                                : " refused (" + std::to_string(rc.code) + ")"));
    }
    // Added whatever the hang-up answered; the second listing decides.
    hungUp.push_back(name);
  }
  if (hungUp.empty()) return;
  // Ended is what the system no longer lists: a hang-up can answer before the
  // connection is gone.
  std::vector<RasConnInfo> after;
  const bool relisted = ras.enumConnections(after).ok();
  if (!relisted) logWarn("network restore: the dial-up connections cannot be listed again after the hang-up");
  for (const auto& name : hungUp) {
    // A failed second listing keeps every hung-up name, with its entry left in place.
    if (!relisted || listedUnder(after, name)) {
      logWarn("network restore: the dial-up connection " + quoted(name) + " is still up; kept for the next start");
      keepForNextStart(name, report);
      continue;
    }
    report.dialUpsEnded.push_back(name);
    deleteEntry(ras, name);
  }
}

}  // namespace zq
