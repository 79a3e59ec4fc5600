#pragma once
// The one-client claim on Linux: an exclusive lock (flock) on a file, beside
// the simulated machine's file, held while the process runs and released by
// the system however it ends. The file holds the holder's process id; the
// holder is brought forward with SIGUSR1.
#include <string>

#include "platform/instance_claim.h"

namespace zq {

class LockFileClaim : public InstanceClaim {
 public:
  // Takes the lock on `lockPath` (created when missing) when it is free.
  explicit LockFileClaim(std::string lockPath);
  ~LockFileClaim() override;
  LockFileClaim(const LockFileClaim&) = delete;
  LockFileClaim& operator=(const LockFileClaim&) = delete;

  bool held() const override { return held_; }
  bool bringHolderForward() override;

  // The lock beside a machine file.
  static std::string besideMachine(const std::string& machinePath) { return machinePath + ".lock"; }

 private:
  std::string path_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace zq
