#include "connection/connection_requests.h"

#include "platform/diag_log.h"

namespace zq {

// The seam reports failures as values; a throwing client still only means "no reply".
std::string HttpConnectionRequests::ipcheck(const std::string& mainhost, const std::string& serverip,
                                            const std::string& username, const std::string& password,
                                            const std::string& checkcode) {
  try {
    return zq::ipcheck(http_, mainhost, serverip, username, password, checkcode);
  } catch (...) {
    return {};
  }
}

std::optional<std::string> HttpConnectionRequests::statusReport(const std::string& mainhost,
                                                                const StatusReportFields& fields) {
  try {
    PostReply reply = sendstatusreport(http_, mainhost, fields);
    if (!reply.ok) return std::nullopt;
    return reply.body;
  } catch (...) {
    return std::nullopt;
  }
}

void HttpConnectionRequests::stopReport(const std::string& mainhost, const StopReportFields& fields) {
  try {
    sendstopreport(http_, mainhost, fields);
  } catch (...) {
    logCurrentFailure("stop report");
  }
}

}  // namespace zq
