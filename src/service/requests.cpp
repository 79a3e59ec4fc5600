/*
 * Sends service requests through HttpClient in two styles and writes one log line per request.
 * postForm and httpGet both go through sendAndLog, which times the request, logs it, and reduces
 * any failure to an absent body, whether it is an error response or an exception. postForm then
 * turns that into an empty PostReply and httpGet into "".
 */
#include "service/requests.h"

#include <chrono>
#include <optional>

#include "platform/diag_log.h"
#include "service/request_log.h"

namespace zq {

HttpRequest formRequest(std::string url, FormFields fields, int readTimeoutMs) {
  HttpRequest request;
  request.method = HttpRequest::Method::PostForm;
  request.url = std::move(url);
  request.form = std::move(fields);
  request.accept = kFormAccept;
  request.userAgent = kFormUserAgent;
  request.readTimeoutMs = readTimeoutMs;
  // Form POSTs never follow redirects, unlike httpGet and fetchPage.
  request.followRedirects = false;
  return request;
}

namespace {

// "HTTP 200, 512 bytes", "failed: <why>".
std::string outcomeOf(const HttpResponse& response) {
  if (response.ok) return "HTTP " + std::to_string(response.status) + ", " + std::to_string(response.body.size()) + " bytes";
  // A failure with no error text shows the status instead, for example "failed: HTTP 404".
  return "failed: " + (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error);
}

// Sends `request` and writes its log line; the reply body, or nullopt when the
// request failed or the client threw.
std::optional<std::string> sendAndLog(HttpClient& http, const HttpRequest& request) {
  const auto started = std::chrono::steady_clock::now();
  try {
    HttpResponse response = http.send(request);
    logRequest(request, started, response.ok, outcomeOf(response));
    if (!response.ok) return std::nullopt;
    return std::move(response.body);
  } catch (...) {
    // currentFailureText is called inside the catch block, while the exception is still being
    // handled. catch(...) also takes throws that are not std::exception.
    logRequest(request, started, false, "failed: " + currentFailureText());
    return std::nullopt;
  }
}

}  // namespace

PostReply postForm(HttpClient& http, std::string url, FormFields fields, int readTimeoutMs) {
  std::optional<std::string> body = sendAndLog(http, formRequest(std::move(url), std::move(fields), readTimeoutMs));
  // A failure gives the default PostReply: ok false and an empty body.
  if (!body) return {};
  return {true, std::move(*body)};
}

std::string httpGet(HttpClient& http, std::string url) {
  HttpRequest request;
  request.method = HttpRequest::Method::Get;
  request.url = std::move(url);
  request.userAgent = kGetUserAgent;
  request.readTimeoutMs = kGetTimeoutMs;
  request.followRedirects = true;
  // value_or turns a failure into "", which callers cannot tell apart from an empty body.
  return sendAndLog(http, request).value_or(std::string());
}

}  // namespace zq
