/*
 * Wraps one GET for the pages an embedded view shows, so no exception leaves fetchPage. A throw
 * from the client becomes a fresh response with the exception message in error, and any failure is
 * logged together with its URL.
 */
#include "service/page_fetch.h"

#include <exception>

#include "platform/diag_log.h"

namespace zq {

HttpResponse fetchPage(HttpClient& http, const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.readTimeoutMs = 10000;
  request.followRedirects = true;
  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const std::exception& e) {
    // Starting again from an empty response throws away anything partly filled before the
    // exception, and only the error text is set.
    response = HttpResponse{};
    response.error = e.what();
  } catch (...) {
    response = HttpResponse{};
    response.error = "unknown error";
  }
  if (!response.ok) logInfo("page not shown: " + url + " (" + response.error + ")");
  return response;
}

}  // namespace zq
