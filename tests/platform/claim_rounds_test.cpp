// The one-client claim's decision after each round of namespace and mutex.
#include <gtest/gtest.h>

#include "platform/claim_rounds.h"

namespace zq {
namespace {

TEST(ClaimRounds, AnOpenedNamespaceWithANewMutexIsStartedOverUntilTheLastRound) {
  using N = NamespaceEntry;
  using M = MutexEntry;
  using S = ClaimStep;
  struct Case {
    N space;
    M mutex;
    int round;
    S step;
  } cases[] = {
      // This start made the namespace, or there is none: a new mutex is the claim.
      {N::Created, M::New, 0, S::Hold},
      {N::None, M::New, 0, S::Hold},
      {N::Created, M::New, 2, S::Hold},
      // The namespace's maker may just have ended: create again.
      {N::Opened, M::New, 0, S::StartOver},
      {N::Opened, M::New, 1, S::StartOver},
      // Every round the same: no end to it, and refusing to start would be worse.
      {N::Opened, M::New, 2, S::HoldAnyway},
      // Another client holds it, however the namespace was entered.
      {N::Opened, M::Existing, 0, S::Leave},
      {N::Created, M::Existing, 0, S::Leave},
      {N::None, M::Existing, 0, S::Leave},
      {N::Opened, M::Denied, 0, S::Leave},
      {N::None, M::Denied, 2, S::Leave},
      // The mutex cannot be made at all.
      {N::Created, M::Failed, 0, S::HoldAnyway},
      {N::Opened, M::Failed, 0, S::HoldAnyway},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nextClaimStep(c.space, c.mutex, c.round), c.step)
        << "namespace " << static_cast<int>(c.space) << ", mutex " << static_cast<int>(c.mutex) << ", round "
        << c.round;
  EXPECT_EQ(kClaimRounds, 3);
}

}  // namespace
}  // namespace zq
