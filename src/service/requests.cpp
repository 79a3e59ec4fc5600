#include "service/requests.h"

#include <chrono>
#include <exception>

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
  request.followRedirects = false;
  return request;
}

namespace {

// "HTTP 200, 512 bytes", "failed: <why>".
std::string outcomeOf(const HttpResponse& response) {
  if (response.ok) return "HTTP " + std::to_string(response.status) + ", " + std::to_string(response.body.size()) + " bytes";
  return "failed: " + (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error);
}

std::string currentFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    return std::string("failed: ") + e.what();
  } catch (...) {
    return "failed: unknown error";
  }
}

}  // namespace

PostReply postForm(HttpClient& http, std::string url, FormFields fields, int readTimeoutMs) {
  const HttpRequest request = formRequest(std::move(url), std::move(fields), readTimeoutMs);
  const auto started = std::chrono::steady_clock::now();
  try {
    HttpResponse response = http.send(request);
    logRequest(request, started, response.ok, outcomeOf(response));
    if (!response.ok) return {};
    return {true, std::move(response.body)};
  } catch (...) {
    logRequest(request, started, false, currentFailure());
    return {};
  }
}

std::string httpGet(HttpClient& http, std::string url) {
  HttpRequest request;
  request.method = HttpRequest::Method::Get;
  request.url = std::move(url);
  request.userAgent = kGetUserAgent;
  request.readTimeoutMs = kGetTimeoutMs;
  request.followRedirects = true;
  const auto started = std::chrono::steady_clock::now();
  try {
    HttpResponse response = http.send(request);
    logRequest(request, started, response.ok, outcomeOf(response));
    if (!response.ok) return "";
    return std::move(response.body);
  } catch (...) {
    logRequest(request, started, false, currentFailure());
    return "";
  }
}

}  // namespace zq
