#pragma once
// One log line per service request: method, endpoint and form field NAMES, time
// taken, outcome. Values never reach the log: the forms carry passwords, check
// codes and credentials the service issues, and the line list's query string is
// derived from the user's password.
#include <chrono>
#include <string>

#include "platform/http.h"

namespace zq {

// "POST node:8080/path/usercheck.php [UserID,Upassword]",
// "GET node:8080/path/vpnlist.php?viewstr&viewuser": scheme dropped, query
// values dropped, only the parameter names kept.
std::string describeRequest(const HttpRequest& request);

// Writes "<describeRequest>: <outcome>, <ms> ms" (a warning when it failed).
void logRequest(const HttpRequest& request, std::chrono::steady_clock::time_point started, bool ok,
                const std::string& outcome);

}  // namespace zq
