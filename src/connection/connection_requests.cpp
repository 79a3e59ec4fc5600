/*
 * Forwards each of the three main-node requests to its free function over http_, wrapped in
 * guardStepOr or guardStep under a step name, so a throw ends as the failure value that
 * ConnectionRequests promises.
 */
#include "connection/connection_requests.h"

#include "platform/diag_log.h"

namespace zq {

// The seam reports failures as values; a throwing client still only means "no reply".
std::string HttpConnectionRequests::ipCheck(const std::string& mainHost, const std::string& serverIp,
                                            const std::string& userName, const std::string& password,
                                            const std::string& checkCode) {
  return guardStepOr("line credentials request", std::string(), [&] {
    return zq::ipCheck(http_, mainHost, serverIp, userName, password, checkCode);
  });
}

std::optional<std::string> HttpConnectionRequests::statusReport(const std::string& mainHost,
                                                                const StatusReportFields& fields) {
  // Only a reply marked not ok becomes nullopt. An ok reply with an empty body is still returned,
  // so callers can tell a failed request from an empty answer.
  return guardStepOr("status report", std::optional<std::string>(), [&]() -> std::optional<std::string> {
    PostReply reply = postStatusReport(http_, mainHost, fields);
    if (!reply.ok) return std::nullopt;
    return reply.body;
  });
}

void HttpConnectionRequests::stopReport(const std::string& mainHost, const StopReportFields& fields) {
  // The post's outcome is discarded; guardStep only keeps a throw from leaving the method.
  guardStep("stop report", [&] { postStopReport(http_, mainHost, fields); });
}

}  // namespace zq
