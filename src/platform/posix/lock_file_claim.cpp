/*
 * Claims single-instance status through an exclusive flock on a file. When another process already
 * holds the lock, this process signals it using the process id that holder wrote into the file.
 */
#include "platform/posix/lock_file_claim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/diag_log.h"

namespace zq {

LockFileClaim::LockFileClaim(std::string lockPath) : path_(std::move(lockPath)) {
  // O_CLOEXEC keeps programs started from this process from inheriting the descriptor, and with it
  // the lock.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Without the file there is no way to tell: the start goes on, as before the claim existed.
    logWarn("one client at a time: cannot open " + path_ + ": " + std::strerror(errno) + "; starting anyway");
    held_ = true;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) logWarn("one client at a time: cannot lock " + path_ + ": " + std::strerror(errno));
    // Another process holds the lock: held_ stays false and the descriptor stays open so
    // bringHolderForward can read the holder's id.
    return;
  }
  held_ = true;
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncation drops any longer id an earlier holder left behind.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    logWarn("one client at a time: cannot write the process id into " + path_);
}

LockFileClaim::~LockFileClaim() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

bool LockFileClaim::bringHolderForward() {
  if (held_ || fd_ < 0) return false;
  char buffer[32] = {};
  const ssize_t n = ::pread(fd_, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(buffer, &end, 10);
  // Rejects 0, 1 and negative values: kill treats 0 and -1 as groups of processes rather than one
  // process.
  if (pid <= 1 || end == buffer) return false;
  if (::kill(static_cast<pid_t>(pid), SIGUSR1) != 0) {
    logWarn("one client at a time: the running client (process " + std::to_string(pid) +
            ") cannot be reached: " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace zq
