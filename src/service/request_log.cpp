/*
 * Turns a request into a log line: the method, the address without its scheme, and the query
 * parameter and form field names without their values. logRequest adds the elapsed time and the
 * outcome, and picks the log level from ok.
 */
#include "service/request_log.h"

#include <algorithm>

#include "platform/diag_log.h"

namespace zq {

std::string describeRequest(const HttpRequest& request) {
  std::string url = request.url;
  if (const auto scheme = url.find("://"); scheme != std::string::npos) url.erase(0, scheme + 3);
  std::string text = request.method == HttpRequest::Method::PostForm ? "POST " : "GET ";
  const auto query = url.find('?');
  text += url.substr(0, query);
  if (query != std::string::npos) {
    // Parameter names only: "a=1&&b=2" -> "?a&b".
    std::string names;
    std::size_t at = query + 1;
    // The test uses <=, so the piece after the last "&" is also read. A name ends at "=" or at the
    // next "&", whichever comes first, and empty names are skipped. So "?a=1&&b=2" gives "a", then
    // nothing, then "b", producing "?a&b".
    while (at <= url.size()) {
      std::size_t end = url.find('&', at);
      if (end == std::string::npos) end = url.size();
      const std::string name = url.substr(at, std::min(url.find('=', at), end) - at);
      if (!name.empty()) names += (names.empty() ? "" : "&") + name;
      at = end + 1;
    }
    text += "?" + names;
  }
  if (!request.form.empty()) {
    text += " [";
    // Form field names are joined with commas, in the order they are sent.
    for (std::size_t i = 0; i < request.form.size(); ++i) text += (i ? "," : "") + request.form[i].first;
    text += "]";
  }
  return text;
}

void logRequest(const HttpRequest& request, std::chrono::steady_clock::time_point started, bool ok,
                const std::string& outcome) {
  // Elapsed time is measured on the steady clock from the start time the caller passes in, in
  // whole milliseconds.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  const std::string line = describeRequest(request) + ": " + outcome + ", " + std::to_string(ms) + " ms";
  if (ok)
    logInfo(line);
  else
    logWarn(line);
}

}  // namespace zq
