#pragma once
// The one-client claim's decision after each round of "enter the namespace,
// make the mutex". A start that only opened the namespace another client had
// made can make the mutex new just as that client ends, which closes the
// namespace: the next start would then make a fresh namespace and a mutex of
// its own, and run as a second client. Such a round is started over from the
// create, a bounded number of times.
namespace zq {

enum class NamespaceEntry {
  None,     // no private namespace: the global mutex
  Created,  // this start made the namespace
  Opened,   // another client had made it
};

enum class MutexEntry {
  New,       // this start made the mutex
  Existing,  // ERROR_ALREADY_EXISTS: another client holds it
  Denied,    // ERROR_ACCESS_DENIED: another client's, out of this process's reach
  Failed,    // any other error
};

enum class ClaimStep {
  Hold,        // the claim is this start's
  Leave,       // another client holds it
  StartOver,   // close the mutex and the namespace, and create again
  HoldAnyway,  // it cannot be settled; starting beats refusing to (logged)
};

inline constexpr int kClaimRounds = 3;

// `round` counts from 0; `rounds` is how many there may be.
ClaimStep nextClaimStep(NamespaceEntry space, MutexEntry mutex, int round, int rounds = kClaimRounds);

}  // namespace zq
