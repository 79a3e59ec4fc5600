#pragma once
// RedirectionGuard: the process mitigation that stops the process following
// file-system junctions made by users who are not administrators
// (ProcessRedirectionTrustPolicy, EnforceRedirectionTrust). The elevated
// client writes and rotates its log in the user's own folder, where any
// program of the user could put a junction leading elsewhere.
#include <string>

namespace zq::win32 {

struct RedirectionGuardResult {
  bool on = false;
  // Why not, when it is off: the call is missing (Windows before 8.1) or the
  // system refused the policy (a Windows without RedirectionGuard), with its error.
  std::string why;
};

// Turns the mitigation on for this process, resolving SetProcessMitigationPolicy
// at run time. Once on, it cannot be turned off again.
RedirectionGuardResult enforceRedirectionTrust();

}  // namespace zq::win32
