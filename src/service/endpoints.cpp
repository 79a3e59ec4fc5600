#include "service/endpoints.h"

#include "service/scramble.h"
#include "service/text_functions.h"

namespace zq {
namespace {

std::string endpointurl(std::string_view host, std::string_view name) {
  return serviceurl(host, std::string(kServicePath) + std::string(name));
}

}  // namespace

std::string netcheck(HttpClient& http, std::string_view node) {
  return httpget(http, endpointurl(node, "netcheckzelqon20205.php"));
}

DiscoveryReply parsediscovery(std::string_view body) {
  auto fields = splitfields(body, "|");
  auto first = splitfields(fields[0], "-");
  auto second = splitfields(fields[1], "-");
  DiscoveryReply reply;
  reply.userpeerip = first[0];
  reply.directip = first[1];
  reply.latestver = second[0];
  reply.updateflag = second[1];
  reply.reportinterval = second[3];
  reply.host = fields[2];
  reply.updateurl = splitfields(splitfields(fields[3], "(")[0], ")")[0];
  return reply;
}

std::string accountcheck(HttpClient& http, Session& session, std::string_view userid, std::string_view password) {
  const std::string path = "usercheckzelqon20205" + languagesuffix(session.langindex) + ".php";
  const FormFields fields{{"UserID", std::string(userid)}, {"Upassword", std::string(password)}};
  PostReply reply = formpost(http, endpointurl(session.mainhost, path), fields);
  if (reply.ok) return reply.body;
  reply = formpost(http, endpointurl(session.sparehost, path), fields);
  if (!reply.ok) return "";
  session.mainhost = session.sparehost;
  return reply.body;
}

std::string linelistpath(int langindex, std::string_view viewstr, std::string_view user, bool refresh) {
  std::string path = kServicePath;
  path += refresh ? "flushvpnlistzelqon20205" : "vpnlistzelqon20205";
  path += languagesuffix(langindex);
  path += ".php?viewstr=" + urlencode(viewstr) + "&&viewuser=" + urlencode(user);
  return path;
}

std::string downloadlinelist(HttpClient& http, CodePage& codePage, const Session& session, std::string_view user) {
  return httpget(http, serviceurl(session.mainhost, linelistpath(session.langindex, session.viewstr,
                                                                 codePage.fromUtf8(user), false)));
}

std::string refreshlinelist(HttpClient& http, CodePage& codePage, const Session& session) {
  return httpget(http, serviceurl(session.mainhost, linelistpath(session.langindex, session.viewstr,
                                                                 codePage.fromUtf8(session.loginuser), true)));
}

FormFields statusreportfields(const StatusReportFields& f) {
  return {{"serverip", f.serverip},
          {"userpeerip", f.userpeerip},
          {"clientip", f.clientip},
          {"uniqueid", f.uniqueid},
          {"username", f.username},
          {"xmitdata", std::to_string(f.xmitdata)},
          {"recvdata", std::to_string(f.recvdata)},
          {"onlinetime", std::to_string(f.onlinetime)}};
}

PostReply sendstatusreport(HttpClient& http, std::string_view mainhost, const StatusReportFields& f) {
  return formpost(http, endpointurl(mainhost, "statuscheckzelqon20205.php"), statusreportfields(f));
}

StatusMarker statusmarker(std::string_view reply, const DeploymentSettings& deployment) {
  if (reply == deployment.markerTooManyComputers) return StatusMarker::TooManyComputers;
  if (reply == deployment.markerExpired) return StatusMarker::Expired;
  if (reply == deployment.markerUsedUp) return StatusMarker::UsedUp;
  return StatusMarker::None;
}

FormFields stopreportfields(const StopReportFields& f) {
  return {{"serverip", f.serverip},
          {"clientip", f.clientip},
          {"uniqueid", f.uniqueid},
          {"username", f.username},
          {"xmitdata", std::to_string(f.xmitdata)},
          {"recvdata", std::to_string(f.recvdata)},
          {"onlinetime", std::to_string(f.onlinetime)}};
}

void sendstopreport(HttpClient& http, std::string_view mainhost, const StopReportFields& f) {
  formpost(http, endpointurl(mainhost, "stopcheckzelqon20205.php"), stopreportfields(f));
}

std::string ipcheck(HttpClient& http, std::string_view mainhost, std::string_view serverip, std::string_view username,
                    std::string_view password, std::string_view checkcode) {
  return formpost(http, endpointurl(mainhost, "ipcheckzelqon20205.php"),
                  {{"serverip", std::string(serverip)},
                   {"username", std::string(username)},
                   {"Upassword", std::string(password)},
                   {"checkcode", std::string(checkcode)}},
                  kLineQueryTimeoutMs)
      .body;
}

IpcheckCredentials readipcheckreply(std::string_view reply, const DeploymentSettings& deployment,
                                    std::string_view loginuser, std::string_view loginpass, CodePage& codePage) {
  IpcheckCredentials out;
  if (reply.empty()) return out;
  if (reply == deployment.markerOwnCredentials) {
    out.kind = IpcheckCredentials::Kind::Own;
    out.username = loginuser;
    out.password = loginpass;
    out.owncredentials = true;
    return out;
  }
  auto first = splitfields(reply, deployment.separatorFirst);
  if (!first[1].empty()) {
    out.kind = IpcheckCredentials::Kind::Issued;
    out.username = codePage.toUtf8(base64decode(base64decode(first[0])));
    out.password = codePage.toUtf8(decodecredential(first[1], deployment));
    out.owncredentials = false;
    return out;
  }
  auto second = splitfields(reply, deployment.separatorSecond);
  out.kind = IpcheckCredentials::Kind::SecondSeparator;
  out.username = codePage.toUtf8(base64decode(base64decode(second[1])));
  out.password = loginpass;
  out.owncredentials = true;
  return out;
}

std::string passwordchange(HttpClient& http, std::string_view mainhost, std::string_view userid,
                           std::string_view oldpass, std::string_view newpass, std::string_view confirm) {
  return formpost(http, endpointurl(mainhost, "mypass_savezelqon20205.php"),
                  {{"UserID", std::string(userid)},
                   {"Upassword", std::string(oldpass)},
                   {"Upassword1", std::string(newpass)},
                   {"Upassword2", std::string(confirm)}})
      .body;
}

}  // namespace zq
