#include "connection/connection_requests.h"

#include "platform/diag_log.h"

namespace zq {

// The seam reports failures as values; a throwing client still only means "no reply".
std::string HttpConnectionRequests::ipcheck(const std::string& mainhost, const std::string& serverip,
                                            const std::string& username, const std::string& password,
                                            const std::string& checkcode) {
  return guardStepOr("line credentials request", std::string(), [&] {
    return zq::ipcheck(http_, mainhost, serverip, username, password, checkcode);
  });
}

std::optional<std::string> HttpConnectionRequests::statusReport(const std::string& mainhost,
                                                                const StatusReportFields& fields) {
  return guardStepOr("status report", std::optional<std::string>(), [&]() -> std::optional<std::string> {
    PostReply reply = sendstatusreport(http_, mainhost, fields);
    if (!reply.ok) return std::nullopt;
    return reply.body;
  });
}

void HttpConnectionRequests::stopReport(const std::string& mainhost, const StopReportFields& fields) {
  guardStep("stop report", [&] { sendstopreport(http_, mainhost, fields); });
}

}  // namespace zq
