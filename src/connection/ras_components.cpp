/*
 * Implements the remote-access components over the injected RasApi. The entry editor writes an
 * entry's properties and credentials. The dialer loads credentials, starts a dial, tracks its
 * state and hangs up, and the traffic counters poll statistics for one handle. The dialer's state
 * and current dial handle sit in shared_ptrs that the dial callback reaches only through
 * weak_ptrs. getDialParams is expected before autoConnectEx, which dials with the params_ that
 * call fills. Failures are logged as warnings and returned unchanged.
 */
#include "connection/ras_components.h"

#include <string>
#include <vector>

#include "platform/diag_log.h"

namespace zq {

void PhonebookEntryEditor::pppDefault() {
  // Value-initialising first clears every field not assigned below, localPhoneNumber included; the
  // assignments then fix each listed flag whatever the struct's own defaults are.
  props = RasEntryProps{};
  props.previewUserPw = props.previewPhoneNumber = false;
  props.requireDataEncryption = props.promoteAlternates = props.headerCompression = false;
  props.softwareCompression = props.requireEncryptedPassword = props.requireMsChap2 = false;
  props.requirePap = props.requireChap = props.requireMsChap = props.custom = false;
  props.tcpIp = true;
  props.ipHeaderCompression = true;
  props.remoteDefaultGateway = true;
  userName.clear();
  password.clear();
}

namespace {

// "error 691", "phonebook storage failed" (for the log).
std::string describe(const RasResult& rc) {
  if (rc.error == RasError::StorageFailed) return "phonebook storage failed (" + std::to_string(rc.code) + ")";
  return "error " + std::to_string(rc.code);
}

}  // namespace

RasResult PhonebookEntryEditor::putAllEntryProps(const std::string& entry) {
  RasResult rc = ras_.setEntryProperties(entry, props);
  if (!rc.ok()) logWarn("phonebook: entry " + entry + " not written: " + describe(rc));
  return rc;
}

RasResult PhonebookEntryEditor::putDialProps(const std::string& entry) {
  RasResult rc = ras_.setEntryDialParams(entry, userName, password);
  if (!rc.ok()) logWarn("phonebook: credentials of " + entry + " not stored: " + describe(rc));
  return rc;
}

RasDialer::RasDialer(RasApi& ras) : ras_(ras) {}

std::string RasDialer::getMessText() {
  // The connected state gets a fixed text; any other state or error code is worded by the RAS
  // layer.
  if (*state_ == kRasConnected) return kConnectedOnline;
  return ras_.statusText(*state_);
}

// Text from a refused dial start or a failed credential load takes priority over the live state
// until a later successful getDialParams or autoConnectEx empties it.
std::string RasDialer::statusStr() { return failureText_.empty() ? getMessText() : failureText_; }

RasResult RasDialer::getDialParams() {
  RasDialParams p;
  RasResult rc = ras_.getEntryDialParams(entryName, p);
  failureText_ = rc.ok() ? std::string() : ras_.statusText(rc.code);
  if (!rc.ok()) logWarn("dial: credentials of " + entryName + " not loaded: " + describe(rc));
  if (rc.ok()) {
    // params_ is replaced only on success, so a failed load keeps the previous credentials.
    // entryName is set on the copy so the dial targets this dialer's entry.
    params_ = p;
    params_.entryName = entryName;
  }
  return rc;
}

RasResult RasDialer::autoConnectEx(RasHandle& handle) {
  *state_ = kRasStateUnknown;
  // If the dialer is gone when a notification arrives, lock returns null and the callback returns
  // without writing anything.
  std::weak_ptr<int> state = state_;
  std::weak_ptr<RasHandle> dialling = dialling_;
  *dialling_ = 0;
  RasResult rc = ras_.dial(params_, handle, [state, dialling](RasHandle h, int st, int err) {
    auto s = state.lock();
    auto d = dialling.lock();
    // Only the current dial moves the state; a stale notification is dropped.
    if (!s || !d || (*d != 0 && h != *d)) return;
    *s = err != 0 ? err : st;
    logInfo("dial " + std::to_string(h) + (err != 0 ? ": error " : ": state ") + std::to_string(err != 0 ? err : st));
  });
  // From here on, notifications must carry this handle. On failure it stays 0.
  if (rc.ok()) *dialling_ = handle;
  failureText_ = rc.ok() ? std::string() : ras_.statusText(rc.code);
  if (rc.ok())
    logInfo("dial " + std::to_string(handle) + ": started, entry " + entryName);
  else
    logWarn("dial: not started, entry " + entryName + ": " + describe(rc));
  return rc;
}

RasResult RasDialer::currentStatusEx(RasHandle handle, int) {
  // Handle 0 is no connection, so the state is reset without asking the RAS layer.
  if (handle == 0) {
    *state_ = kRasStateUnknown;
    return RasResult::success();
  }
  // Kept so only changes are logged and repeated polls don't flood the log.
  const int before = *state_;
  int st = kRasStateUnknown, err = 0;
  RasResult rc = ras_.connectStatus(handle, st, err);
  if (!rc.ok()) {
    // An unknown handle: the connection is gone.
    *state_ = rc.code >= 600 && rc.code <= 1000 ? rc.code : kRasDisconnected;
  } else {
    *state_ = err != 0 ? err : st;
  }
  if (*state_ != before)
    logInfo("dial " + std::to_string(handle) + ": status " + std::to_string(*state_) +
            (rc.ok() ? "" : " (" + describe(rc) + ")"));
  return rc;
}

RasResult RasDialer::getProtocolEx(RasHandle handle) {
  // Cleared before the query so an earlier connection's addresses are not returned with this
  // call's result.
  clientIp.clear();
  serverIp.clear();
  return ras_.projection(handle, clientIp, serverIp);
}

RasResult RasDialer::getEntryProperties() {
  RasEntryProps p;
  RasResult rc = ras_.getEntryProperties(entryName, p);
  // On failure phoneCanonical keeps its previous value.
  if (rc.ok()) phoneCanonical = p.localPhoneNumber;
  return rc;
}

RasResult RasDialer::disconnectEx(RasHandle handle, int, int waitMs, bool events) {
  RasResult rc = ras_.hangUp(handle, waitMs);
  // Only the current dial's handle, and only with events set, forces disconnected; this happens
  // whatever hangUp returned, StillUp included.
  if (events && handle == *dialling_) *state_ = kRasDisconnected;
  if (rc.error == RasError::StillUp)
    logWarn("dial " + std::to_string(handle) + ": hang-up asked, but the connection had not ended after " +
            std::to_string(waitMs) + " ms");
  else
    logInfo("dial " + std::to_string(handle) + ": hung up" + (rc.ok() ? "" : " (" + describe(rc) + ")"));
  return rc;
}

RasResult RasDialer::validateName(const std::string& name) { return ras_.validateEntryName(name); }

bool RasDialer::getConnection(const std::string& entry) {
  // Cleared first, so a false return always leaves no connection selected.
  currentConnectionName.clear();
  currentConnection = 0;
  std::vector<RasConnInfo> conns;
  if (const RasResult rc = ras_.enumConnections(conns); !rc.ok()) {
    logWarn("dial: the connections cannot be listed: " + describe(rc));
    return false;
  }
  // Other programs' connections (a PPPoE link, an office VPN) may be listed first.
  for (const auto& c : conns) {
    // Entries with handle 0 are skipped, and the first match by sameEntryName wins.
    if (c.handle == 0 || !sameEntryName(c.entryName, entry)) continue;
    currentConnectionName = c.entryName;
    currentConnection = c.handle;
    return true;
  }
  return false;
}

RasResult RasDialer::deletePhonebook() { return ras_.deleteEntry(entryName); }

RasResult TrafficCounters::getPerfStats() {
  std::uint32_t x = 0, r = 0;
  // Reads the handle given to setSlot1; slot1_ is 0 until then. Both counters change together, and
  // only on success.
  RasResult rc = ras_.statistics(slot1_, x, r);
  if (rc.ok()) {
    xmit_ = x;
    recv_ = r;
  }
  return rc;
}

}  // namespace zq
