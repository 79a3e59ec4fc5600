/*
 * Decides whether a start may go on. A start that holds the claim continues. Otherwise it tries to
 * bring the running client forward, tells the user only when that fails, and returns false in both
 * cases.
 */
#include "app/single_start.h"

#include "platform/diag_log.h"

namespace zq {

std::string alreadyRunningText(const Texts& texts) {
  return texts.text("singleStart.alreadyRunning");
}

bool claimSingleStart(InstanceClaim& claim, const std::function<void(const std::string&)>& tellUser,
                      const Texts& texts) {
  if (claim.held()) return true;
  if (claim.bringHolderForward()) {
    logInfo("another client is running: brought it forward; this start ends");
  } else {
    logInfo("another client is running and cannot be brought forward; this start ends");
    // An empty tellUser means the failure is only logged.
    if (tellUser) tellUser(alreadyRunningText(texts));
  }
  return false;
}

}  // namespace zq
