#include "platform/claim_rounds.h"

namespace zq {

ClaimStep nextClaimStep(NamespaceEntry space, MutexEntry mutex, int round, int rounds) {
  switch (mutex) {
    case MutexEntry::Existing:
    case MutexEntry::Denied:
      return ClaimStep::Leave;
    case MutexEntry::Failed:
      return ClaimStep::HoldAnyway;
    case MutexEntry::New:
      break;
  }
  if (space != NamespaceEntry::Opened) return ClaimStep::Hold;
  // The namespace's maker may have ended after the open and closed it.
  return round + 1 < rounds ? ClaimStep::StartOver : ClaimStep::HoldAnyway;
}

}  // namespace zq
