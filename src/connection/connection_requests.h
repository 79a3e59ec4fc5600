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
  virtual std::string ipcheck(const std::string& mainhost, const std::string& serverip, const std::string& username,
                              const std::string& password, const std::string& checkcode) = 0;
  // The reply body; nullopt when the request failed (an empty reply is a reply).
  virtual std::optional<std::string> statusReport(const std::string& mainhost, const StatusReportFields& fields) = 0;
  // The reply is not read; failures are ignored.
  virtual void stopReport(const std::string& mainhost, const StopReportFields& fields) = 0;
};

// The service's form POSTs over the HTTP seam.
class HttpConnectionRequests : public ConnectionRequests {
 public:
  explicit HttpConnectionRequests(HttpClient& http) : http_(http) {}
  std::string ipcheck(const std::string& mainhost, const std::string& serverip, const std::string& username,
                      const std::string& password, const std::string& checkcode) override;
  std::optional<std::string> statusReport(const std::string& mainhost, const StatusReportFields& fields) override;
  void stopReport(const std::string& mainhost, const StopReportFields& fields) override;

 private:
  HttpClient& http_;
};

}  // namespace zq
