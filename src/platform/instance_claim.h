#pragma once
// One client at a time on a computer: the first client to start holds the
// claim for its whole run; a later start finds it taken, asks the running
// client to come forward and ends without touching anything.
namespace zq {

class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
  // True when this process holds the claim: no other client runs.
  virtual bool held() const = 0;
  // Asks the client that holds the claim to show its main window in front;
  // false when it cannot be reached (another user's, or not answering).
  virtual bool bringHolderForward() = 0;
};

}  // namespace zq
