#pragma once
// HTTP client seam. Each call is one request on a new connection (no cookies,
// nothing survives a request). Failures (no connection, time-out, HTTP error
// status) come back as ok == false; the service layer turns them into the
// owners' empty replies.
#include <string>
#include <utility>
#include <vector>

namespace zq {

struct HttpRequest {
  enum class Method { Get, PostForm };
  Method method = Method::Get;
  std::string url;
  // Ordered form fields (name, value); the client URL-encodes each value.
  std::vector<std::pair<std::string, std::string>> form;
  std::string userAgent;
  std::string accept;  // empty: no Accept header of our own
  int readTimeoutMs = 30000;
  bool followRedirects = true;
};

struct HttpResponse {
  bool ok = false;   // a 2xx answer was read completely
  int status = 0;    // HTTP status, 0 when none was received
  std::string body;  // raw body bytes
  std::string error; // what went wrong, for diagnostics only
  std::string contentType;  // the Content-Type header of the answer, "" when none
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace zq
