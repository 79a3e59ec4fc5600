#pragma once
// The three requests the connection makes to the main node: the line query at
// connect, the online status report and the stop report.
#include <optional>
#include <string>

#include "service/endpoints.h"

namespace zq {

class ConnectionRequests {
 public:
  virtual ~ConnectionRequests() = default;
  // The reply body; "" when the request failed.
  virtual std::string ipCheck(const std::string& mainHost, const std::string& serverIp, const std::string& userName,
                              const std::string& password, const std::string& checkCode) = 0;
  // The reply body; nullopt when the request failed (an empty reply is a reply).
  virtual std::optional<std::string> statusReport(const std::string& mainHost, const StatusReportFields& fields) = 0;
  // The reply is not read; failures are ignored.
  virtual void stopReport(const std::string& mainHost, const StopReportFields& fields) = 0;
};

// The service's form POSTs over the HTTP seam.
class HttpConnectionRequests : public ConnectionRequests {
 public:
  explicit HttpConnectionRequests(HttpClient& http) : http_(http) {}
  std::string ipCheck(const std::string& mainHost, const std::string& serverIp, const std::string& userName,
                      const std::string& password, const std::string& checkCode) override;
  std::optional<std::string> statusReport(const std::string& mainHost, const StatusReportFields& fields) override;
  void stopReport(const std::string& mainHost, const StopReportFields& fields) override;

 private:
  HttpClient& http_;
};

}  // namespace zq
