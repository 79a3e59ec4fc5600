#pragma once
// The two request styles of the service protocol over the HttpClient seam:
// the form POST (Indy-style headers, no redirects) and httpGet (redirects
// followed, 30 s). Nothing here reports failures to the user: callers decide.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace zq {

using FormFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kFormAccept = "text/html, */*";
inline constexpr const char* kFormUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr const char* kGetUserAgent = "iisuser_class";
inline constexpr int kFormTimeoutMs = 2000;
inline constexpr int kLineQueryTimeoutMs = 4000;
inline constexpr int kGetTimeoutMs = 30000;

// Outcome of a form POST: `ok` false when the request failed (no connection,
// time-out, HTTP error status, redirect); `body` is then empty.
struct PostReply {
  bool ok = false;
  std::string body;
};

// The request a form POST sends (exposed so tests can check it without a node).
HttpRequest formRequest(std::string url, FormFields fields, int readTimeoutMs = kFormTimeoutMs);

// Form POST; a failure gives ok == false and an empty body.
PostReply postForm(HttpClient& http, std::string url, FormFields fields, int readTimeoutMs = kFormTimeoutMs);

// Plain GET with User-Agent "iisuser_class", redirects followed, 30000 ms;
// "" on any failure.
std::string httpGet(HttpClient& http, std::string url);

}  // namespace zq
