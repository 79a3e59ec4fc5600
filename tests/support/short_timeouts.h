#pragma once
// An HTTP client that passes every request on with its read time-out divided,
// so that a node stalling past a time-out costs a test a fraction of a second
// instead of half a minute. Divisor 1 leaves requests unchanged.
#include <algorithm>

#include "platform/http.h"

namespace zq {

class ShortTimeoutHttp : public HttpClient {
 public:
  explicit ShortTimeoutHttp(HttpClient& inner) : inner_(inner) {}
  int divisor = 1;
  HttpResponse send(const HttpRequest& request) override {
    HttpRequest shorter = request;
    if (divisor > 1 && shorter.readTimeoutMs > 0) shorter.readTimeoutMs = std::max(1, shorter.readTimeoutMs / divisor);
    return inner_.send(shorter);
  }

 private:
  HttpClient& inner_;
};

}  // namespace zq
