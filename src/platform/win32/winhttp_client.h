#pragma once
// HttpClient on WinHTTP (part of Windows, nothing to ship): a new session and
// connection per request, no proxy, no cookies. The body comes back as the raw
// bytes received and form values are URL-encoded byte for byte; converting
// between the system code page and UTF-8 happens above this seam.
#include "platform/http.h"

namespace zq::win32 {

class WinHttpClient : public HttpClient {
 public:
  HttpResponse send(const HttpRequest& request) override;
};

// The path and query of an absolute http(s) URL as sent on the request line:
// bytes outside printable ASCII are percent-encoded, so a user name with
// non-ASCII characters cannot be re-encoded by the system in another way.
// Empty when the URL holds a line break or a NUL (it would split the request).
std::string requestTargetBytes(const std::string& pathAndQuery);

}  // namespace zq::win32
