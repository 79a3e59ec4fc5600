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

// httpget of the discovery endpoint on `node` (host:port); "" on failure.
std::string netcheck(HttpClient& http, std::string_view node);

// The discovery reply cut into its fields:
// {userpeerip}-{directip}|{latestver}-{updateflag}-{reserved}-{reportinterval}|{host:port}|({updateurl})|{reserved}
struct DiscoveryReply {
  std::string userpeerip;
  std::string directip;
  std::string latestver;
  std::string updateflag;
  std::string reportinterval;
  std::string host;       // field 2
  std::string updateurl;  // field 3 without the parentheses
};
DiscoveryReply parsediscovery(std::string_view body);

// --- Account check --------------------------------------------------------------

// POST UserID, Upassword to the language variant on session.mainhost; when that
// fails, the same on session.sparehost, and if that completes mainhost :=
// sparehost. "" when both fail.
std::string accountcheck(HttpClient& http, Session& session, std::string_view userid, std::string_view password);

// --- Line list ------------------------------------------------------------------

// Path and query of the line list; `refresh` picks the "flush" variant. The user
// name is URL-encoded byte by byte (letters and digits stay as they are).
std::string linelistpath(int langindex, std::string_view viewstr, std::string_view user, bool refresh);
// Body of the login download / the refresh ("" on failure). The user name goes
// into the query in the service's code page, like a form value.
std::string downloadlinelist(HttpClient& http, CodePage& codePage, const Session& session, std::string_view user);
std::string refreshlinelist(HttpClient& http, CodePage& codePage, const Session& session);

// --- Online status report -----------------------------------------------------------

struct StatusReportFields {
  std::string serverip;
  std::string userpeerip;
  std::string clientip;
  std::string uniqueid;
  std::string username;
  std::uint64_t xmitdata = 0;
  std::uint64_t recvdata = 0;
  std::int64_t onlinetime = 0;  // milliseconds
};
FormFields statusreportfields(const StatusReportFields& f);
PostReply sendstatusreport(HttpClient& http, std::string_view mainhost, const StatusReportFields& f);

enum class StatusMarker { None, TooManyComputers, Expired, UsedUp };
// Compares the whole reply with the three markers, in that order.
StatusMarker statusmarker(std::string_view reply, const DeploymentSettings& deployment);

// --- Stop report --------------------------------------------------------------------

struct StopReportFields {
  std::string serverip;
  std::string clientip;  // userpeerip
  std::string uniqueid;
  std::string username;
  std::uint64_t xmitdata = 0;
  std::uint64_t recvdata = 0;
  std::int64_t onlinetime = 0;
};
FormFields stopreportfields(const StopReportFields& f);
// The reply is not read; failures are ignored.
void sendstopreport(HttpClient& http, std::string_view mainhost, const StopReportFields& f);

// --- Line query (ipcheck) -------------------------------------------------------------

// POST serverip, username, Upassword, checkcode with the 4000 ms time-out; "" on failure.
std::string ipcheck(HttpClient& http, std::string_view mainhost, std::string_view serverip,
                    std::string_view username, std::string_view password, std::string_view checkcode);

// What an ipcheck reply says about the dial credentials.
struct IpcheckCredentials {
  enum class Kind { Empty, Own, Issued, SecondSeparator } kind = Kind::Empty;
  std::string username;  // empty after Issued/SecondSeparator: the query failed
  std::string password;
  bool owncredentials = false;
};
// The issued user name and password are decoded to text in the service's code
// page and converted with `codePage` to UTF-8.
IpcheckCredentials readipcheckreply(std::string_view reply, const DeploymentSettings& deployment,
                                    std::string_view loginuser, std::string_view loginpass, CodePage& codePage);

// --- Password change -----------------------------------------------------------------

// POST UserID, Upassword, Upassword1, Upassword2; "" on failure.
std::string passwordchange(HttpClient& http, std::string_view mainhost, std::string_view userid,
                           std::string_view oldpass, std::string_view newpass, std::string_view confirm);

}  // namespace zq
