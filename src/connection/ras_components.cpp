#include "connection/ras_components.h"

#include <vector>

namespace zq {

void PhonebookEntryEditor::PPPDefault() {
  props = RasEntryProps{};
  props.previewUserPw = props.previewPhoneNumber = false;
  props.requireDataEncryption = props.promoteAlternates = props.headerCompression = false;
  props.softwareCompression = props.requireEncryptedPassword = props.requireMsChap2 = false;
  props.requirePap = props.requireChap = props.requireMsChap = props.custom = false;
  props.tcpIp = true;
  props.ipHeaderCompression = true;
  props.remoteDefaultGateway = true;
  UserName.clear();
  Password.clear();
}

int PhonebookEntryEditor::PutAllEntryProps(const std::string& entry) { return ras_.setEntryProperties(entry, props); }

int PhonebookEntryEditor::PutDialProps(const std::string& entry) {
  return ras_.setEntryDialParams(entry, UserName, Password);
}

RasDialer::RasDialer(RasApi& ras) : ras_(ras) {}

std::string RasDialer::GetMessText() {
  if (*state_ == kRasConnected) return kConnectedOnline;
  return ras_.statusText(*state_);
}

std::string RasDialer::StatusStr() { return failureText_.empty() ? GetMessText() : failureText_; }

int RasDialer::GetDialParams() {
  RasDialParams p;
  int rc = ras_.getEntryDialParams(EntryName, p);
  failureText_ = rc == 0 ? std::string() : ras_.statusText(rc);
  if (rc == 0) {
    params_ = p;
    params_.entryName = EntryName;
  }
  return rc;
}

int RasDialer::AutoConnectEx(RasHandle& handle) {
  *state_ = kRasStateUnknown;
  std::weak_ptr<int> state = state_;
  std::weak_ptr<RasHandle> dialling = dialling_;
  *dialling_ = 0;
  int rc = ras_.dial(params_, handle, [state, dialling](RasHandle h, int st, int err) {
    auto s = state.lock();
    auto d = dialling.lock();
    // Only the current dial moves the state; a stale notification is dropped.
    if (!s || !d || (*d != 0 && h != *d)) return;
    *s = err != 0 ? err : st;
  });
  if (rc == 0) *dialling_ = handle;
  failureText_ = rc == 0 ? std::string() : ras_.statusText(rc);
  return rc;
}

int RasDialer::CurrentStatusEx(RasHandle handle, int) {
  if (handle == 0) {
    *state_ = kRasStateUnknown;
    return 0;
  }
  int st = kRasStateUnknown, err = 0;
  int rc = ras_.connectStatus(handle, st, err);
  if (rc != 0) {
    // An unknown handle: the connection is gone.
    *state_ = rc >= 600 && rc <= 1000 ? rc : kRasDisconnected;
    return rc;
  }
  *state_ = err != 0 ? err : st;
  return 0;
}

int RasDialer::GetProtocolEx(RasHandle handle) {
  ClientIP.clear();
  ServerIP.clear();
  return ras_.projection(handle, ClientIP, ServerIP);
}

int RasDialer::GetEntryProperties() {
  RasEntryProps p;
  int rc = ras_.getEntryProperties(EntryName, p);
  if (rc == 0) PhoneCanonical = p.localPhoneNumber;
  return rc;
}

int RasDialer::DisconnectEx(RasHandle handle, int, int waitMs, bool events) {
  int rc = ras_.hangUp(handle, waitMs);
  if (events && handle == *dialling_) *state_ = kRasDisconnected;
  return rc;
}

int RasDialer::ValidateName(const std::string& name) { return ras_.validateEntryName(name); }

int RasDialer::GetConnection() {
  CurConnName.clear();
  CurRasConn = 0;
  std::vector<RasConnInfo> conns;
  int rc = ras_.enumConnections(conns);
  if (rc != 0) return rc;
  if (conns.empty()) return -1;
  CurConnName = conns.front().entryName;
  CurRasConn = conns.front().handle;
  return 0;
}

int RasDialer::DeletePhonebook() { return ras_.deleteEntry(EntryName); }

int TrafficCounters::GetPerfStats() {
  std::uint32_t x = 0, r = 0;
  int rc = ras_.statistics(slot1_, x, r);
  if (rc == 0) {
    xmit_ = x;
    recv_ = r;
  }
  return rc;
}

}  // namespace zq
