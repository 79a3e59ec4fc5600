#include "service/endpoints.h"

#include "service/scramble.h"
#include "service/text_functions.h"

namespace zq {
namespace {

std::string endpointUrl(std::string_view host, std::string_view name) {
  return serviceUrl(host, std::string(kServicePath) + std::string(name));
}

}  // namespace

std::string netCheck(HttpClient& http, std::string_view node) {
  return httpGet(http, endpointUrl(node, "netcheckzelqon20205.php"));
}

DiscoveryReply parseDiscovery(std::string_view body) {
  auto fields = splitFields(body, "|");
  auto first = splitFields(fields[0], "-");
  auto second = splitFields(fields[1], "-");
  DiscoveryReply reply;
  reply.userPeerIp = first[0];
  reply.directIp = first[1];
  reply.latestVersion = second[0];
  reply.updateFlag = second[1];
  reply.reportInterval = second[3];
  reply.host = fields[2];
  reply.updateUrl = splitFields(splitFields(fields[3], "(")[0], ")")[0];
  return reply;
}

// The path carries the session's language suffix. spareHost is tried only when the POST to
// mainHost fails. When spareHost answers, it becomes mainHost, so later calls go to it as well. A
// successful reply with an empty body also returns "".
std::string accountCheck(HttpClient& http, Session& session, std::string_view userId, std::string_view password) {
  const std::string path = "usercheckzelqon20205" + languageSuffix(session.languageIndex) + ".php";
  const FormFields fields{{"UserID", std::string(userId)}, {"Upassword", std::string(password)}};
  PostReply reply = postForm(http, endpointUrl(session.mainHost, path), fields);
  if (reply.ok) return reply.body;
  reply = postForm(http, endpointUrl(session.spareHost, path), fields);
  if (!reply.ok) return "";
  session.mainHost = session.spareHost;
  return reply.body;
}

// The query joins viewstr and viewuser with "&&". describeRequest skips the empty name between the
// two "&".
std::string lineListPath(int languageIndex, std::string_view viewStr, std::string_view user, bool refresh) {
  std::string path = kServicePath;
  path += refresh ? "flushvpnlistzelqon20205" : "vpnlistzelqon20205";
  path += languageSuffix(languageIndex);
  path += ".php?viewstr=" + urlEncode(viewStr) + "&&viewuser=" + urlEncode(user);
  return path;
}

// The given user name is first converted from UTF-8 to the service code page, then percent-encoded
// byte by byte. This call uses the non-refresh list path.
std::string downloadLineList(HttpClient& http, CodePage& codePage, const Session& session, std::string_view user) {
  return httpGet(http, serviceUrl(session.mainHost, lineListPath(session.languageIndex, session.viewStr,
                                                                 codePage.fromUtf8(user), false)));
}

// Same as downloadLineList, but it uses session.loginUser and the "flush" variant of the path.
std::string fetchLineList(HttpClient& http, CodePage& codePage, const Session& session) {
  return httpGet(http, serviceUrl(session.mainHost, lineListPath(session.languageIndex, session.viewStr,
                                                                 codePage.fromUtf8(session.loginUser), true)));
}

// Fields are sent in initializer order. The counters and onlineTime become decimal text through
// std::to_string.
FormFields statusReportFields(const StatusReportFields& f) {
  return {{"serverip", f.serverIp},
          {"userpeerip", f.userPeerIp},
          {"clientip", f.clientIp},
          {"uniqueid", f.uniqueId},
          {"username", f.userName},
          {"xmitdata", std::to_string(f.xmitData)},
          {"recvdata", std::to_string(f.recvData)},
          {"onlinetime", std::to_string(f.onlineTime)}};
}

// Returns the whole PostReply so the caller can tell a failed request from an empty reply. It uses
// the default 2000 ms form time-out.
PostReply postStatusReport(HttpClient& http, std::string_view mainHost, const StatusReportFields& f) {
  return postForm(http, endpointUrl(mainHost, "statuscheckzelqon20205.php"), statusReportFields(f));
}

// Each comparison is exact and covers the whole string, so a reply with extra whitespace reads as
// None. If two markers were configured with equal text, the one tested first wins.
StatusMarker readStatusMarker(std::string_view reply, const DeploymentSettings& deployment) {
  if (reply == deployment.markerTooManyComputers) return StatusMarker::TooManyComputers;
  if (reply == deployment.markerExpired) return StatusMarker::Expired;
  if (reply == deployment.markerUsedUp) return StatusMarker::UsedUp;
  return StatusMarker::None;
}

// The same fields as the status report, minus userpeerip.
FormFields stopReportFields(const StopReportFields& f) {
  return {{"serverip", f.serverIp},
          {"clientip", f.clientIp},
          {"uniqueid", f.uniqueId},
          {"username", f.userName},
          {"xmitdata", std::to_string(f.xmitData)},
          {"recvdata", std::to_string(f.recvData)},
          {"onlinetime", std::to_string(f.onlineTime)}};
}

// The PostReply is discarded. Failures are still logged by postForm.
void postStopReport(HttpClient& http, std::string_view mainHost, const StopReportFields& f) {
  postForm(http, endpointUrl(mainHost, "stopcheckzelqon20205.php"), stopReportFields(f));
}

// Uses kLineQueryTimeoutMs (4000 ms) instead of the 2000 ms default. On failure the PostReply body
// is empty, so "" is returned.
std::string ipCheck(HttpClient& http, std::string_view mainHost, std::string_view serverIp, std::string_view userName,
                    std::string_view password, std::string_view checkCode) {
  return postForm(http, endpointUrl(mainHost, "ipcheckzelqon20205.php"),
                  {{"serverip", std::string(serverIp)},
                   {"username", std::string(userName)},
                   {"Upassword", std::string(password)},
                   {"checkcode", std::string(checkCode)}},
                  kLineQueryTimeoutMs)
      .body;
}

// An empty reply leaves Kind::Empty with empty strings. A reply equal to the own-credentials
// marker returns the login user name and password unchanged. Any other reply is split on
// separatorFirst.
IpcheckCredentials readIpCheckReply(std::string_view reply, const DeploymentSettings& deployment,
                                    std::string_view loginUser, std::string_view loginPass, CodePage& codePage) {
  IpcheckCredentials out;
  if (reply.empty()) return out;
  if (reply == deployment.markerOwnCredentials) {
    out.kind = IpcheckCredentials::Kind::Own;
    out.userName = loginUser;
    out.password = loginPass;
    out.ownCredentials = true;
    return out;
  }
  auto first = splitFields(reply, deployment.separatorFirst);
  // A non-empty second piece means issued credentials. The user name is base64-decoded twice and
  // the password goes through decodeCredential. Both are then converted from the code page to
  // UTF-8.
  if (!first[1].empty()) {
    out.kind = IpcheckCredentials::Kind::Issued;
    out.userName = codePage.toUtf8(base64Decode(base64Decode(first[0])));
    out.password = codePage.toUtf8(decodeCredential(first[1], deployment));
    out.ownCredentials = false;
    return out;
  }
  // Otherwise the reply is split on separatorSecond. The user name comes from piece 1, decoded the
  // same way as above, and the login password is kept.
  auto second = splitFields(reply, deployment.separatorSecond);
  out.kind = IpcheckCredentials::Kind::SecondSeparator;
  out.userName = codePage.toUtf8(base64Decode(base64Decode(second[1])));
  out.password = loginPass;
  out.ownCredentials = true;
  return out;
}

// The new password and its confirmation go as separate fields, so any check that they match is
// left to the service. A failure returns the empty body.
std::string passwordChange(HttpClient& http, std::string_view mainHost, std::string_view userId,
                           std::string_view oldPassword, std::string_view newPassword, std::string_view confirm) {
  return postForm(http, endpointUrl(mainHost, "mypass_savezelqon20205.php"),
                  {{"UserID", std::string(userId)},
                   {"Upassword", std::string(oldPassword)},
                   {"Upassword1", std::string(newPassword)},
                   {"Upassword2", std::string(confirm)}})
      .body;
}

}  // namespace zq
