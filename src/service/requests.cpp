#include "service/requests.h"

#include "platform/diag_log.h"

namespace zq {

HttpRequest formrequest(std::string url, FormFields fields, int readTimeoutMs) {
  HttpRequest request;
  request.method = HttpRequest::Method::PostForm;
  request.url = std::move(url);
  request.form = std::move(fields);
  request.accept = kFormAccept;
  request.userAgent = kFormUserAgent;
  request.readTimeoutMs = readTimeoutMs;
  request.followRedirects = false;
  return request;
}

PostReply formpost(HttpClient& http, std::string url, FormFields fields, int readTimeoutMs) {
  return guardStepOr("form post", PostReply{}, [&]() -> PostReply {
    HttpResponse response = http.send(formrequest(std::move(url), std::move(fields), readTimeoutMs));
    if (!response.ok) return {};
    return {true, std::move(response.body)};
  });
}

std::string httpget(HttpClient& http, std::string url) {
  HttpRequest request;
  request.method = HttpRequest::Method::Get;
  request.url = std::move(url);
  request.userAgent = kGetUserAgent;
  request.readTimeoutMs = kGetTimeoutMs;
  request.followRedirects = true;
  return guardStepOr("page get", std::string(), [&]() -> std::string {
    HttpResponse response = http.send(request);
    if (!response.ok) return "";
    return std::move(response.body);
  });
}

}  // namespace zq
