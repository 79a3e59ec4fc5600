#pragma once
// One helper per service endpoint: the exact path, the fields in their order,
// the time-out. Replies are returned as they came (compared whole by callers).
#include <cstdint>
#include <string>
#include <string_view>

#include "core/deployment.h"
#include "core/session.h"
#include "platform/code_page.h"
#include "platform/http.h"
#include "service/requests.h"

namespace zq {

inline constexpr const char* kServicePath = "/sysadmin/useradmin/";

// --- Discovery ("netcheck") ---------------------------------------------------

// httpGet of the discovery endpoint on `node` (host:port); "" on failure.
std::string netCheck(HttpClient& http, std::string_view node);

// The discovery reply cut into its fields:
// {userPeerIp}-{directIp}|{latestVersion}-{updateFlag}-{reserved}-{reportInterval}|{host:port}|({updateUrl})|{reserved}
struct DiscoveryReply {
  std::string userPeerIp;
  std::string directIp;
  std::string latestVersion;
  std::string updateFlag;
  std::string reportInterval;
  std::string host;       // field 2
  std::string updateUrl;  // field 3 without the parentheses
};
DiscoveryReply parseDiscovery(std::string_view body);

// --- Account check --------------------------------------------------------------

// POST userNameEdit, oldPasswordEdit to the language variant on session.mainHost; when that
// fails, the same on session.spareHost, and if that completes mainHost :=
// spareHost. "" when both fail.
std::string accountCheck(HttpClient& http, Session& session, std::string_view userId, std::string_view password);

// --- Line list ------------------------------------------------------------------

// Path and query of the line list; `refresh` picks the "flush" variant. The user
// name is URL-encoded byte by byte (letters and digits stay as they are).
std::string lineListPath(int languageIndex, std::string_view viewStr, std::string_view user, bool refresh);
// Body of the login download / the refresh ("" on failure). The user name goes
// into the query in the service's code page, like a form value.
std::string downloadLineList(HttpClient& http, CodePage& codePage, const Session& session, std::string_view user);
std::string fetchLineList(HttpClient& http, CodePage& codePage, const Session& session);

// --- Online status report -----------------------------------------------------------

struct StatusReportFields {
  std::string serverIp;
  std::string userPeerIp;
  std::string clientIp;
  std::string uniqueId;
  std::string userName;
  std::uint64_t xmitData = 0;
  std::uint64_t recvData = 0;
  std::int64_t onlineTime = 0;  // milliseconds
};
FormFields statusReportFields(const StatusReportFields& f);
PostReply postStatusReport(HttpClient& http, std::string_view mainHost, const StatusReportFields& f);

enum class StatusMarker { None, TooManyComputers, Expired, UsedUp };
// Compares the whole reply with the three markers, in that order.
StatusMarker readStatusMarker(std::string_view reply, const DeploymentSettings& deployment);

// --- Stop report --------------------------------------------------------------------

struct StopReportFields {
  std::string serverIp;
  std::string clientIp;  // userPeerIp
  std::string uniqueId;
  std::string userName;
  std::uint64_t xmitData = 0;
  std::uint64_t recvData = 0;
  std::int64_t onlineTime = 0;
};
FormFields stopReportFields(const StopReportFields& f);
// The reply is not read; failures are ignored.
void postStopReport(HttpClient& http, std::string_view mainHost, const StopReportFields& f);

// --- Line query (ipCheck) -------------------------------------------------------------

// POST serverIp, userName, oldPasswordEdit, checkCode with the 4000 ms time-out; "" on failure.
std::string ipCheck(HttpClient& http, std::string_view mainHost, std::string_view serverIp,
                    std::string_view userName, std::string_view password, std::string_view checkCode);

// What an ipCheck reply says about the dial credentials.
struct IpcheckCredentials {
  enum class Kind { Empty, Own, Issued, SecondSeparator } kind = Kind::Empty;
  std::string userName;  // empty after Issued/SecondSeparator: the query failed
  std::string password;
  bool ownCredentials = false;
};
// The issued user name and password are decoded to text in the service's code
// page and converted with `codePage` to UTF-8.
IpcheckCredentials readIpCheckReply(std::string_view reply, const DeploymentSettings& deployment,
                                    std::string_view loginUser, std::string_view loginPass, CodePage& codePage);

// --- password change -----------------------------------------------------------------

// POST userNameEdit, oldPasswordEdit, newPasswordEdit, confirmPasswordEdit; "" on failure.
std::string passwordChange(HttpClient& http, std::string_view mainHost, std::string_view userId,
                           std::string_view oldPassword, std::string_view newPassword, std::string_view confirm);

}  // namespace zq
