#pragma once
// HttpClient on libcurl: a new easy handle (and connection) per request.
#include "platform/http.h"

namespace zq {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();  // initialises libcurl once per process
  HttpResponse send(const HttpRequest& request) override;
};

}  // namespace zq
