#include "service/code_page_http.h"

namespace zq {

// Only the copy's form values are converted. The URL and headers are sent unchanged, and of the
// reply only the body is converted.
HttpResponse CodePageHttp::send(const HttpRequest& request) {
  HttpRequest encoded = request;
  for (auto& field : encoded.form) field.second = codePage_.fromUtf8(field.second);
  HttpResponse response = raw_.send(encoded);
  response.body = codePage_.toUtf8(response.body);
  return response;
}

}  // namespace zq
