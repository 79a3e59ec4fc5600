#pragma once
// Shared test aids: the demo deployment settings and a recording HttpClient.
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/deployment.h"
#include "platform/http.h"
#include "support/demo_files.h"

namespace zq::testing_aids {

// Records every request and answers from a queue (ok with an empty body when
// the queue is empty).
class RecordingHttp : public HttpClient {
 public:
  std::vector<HttpRequest> sent;
  std::deque<HttpResponse> replies;

  void reply(std::string body) { replies.push_back(HttpResponse{true, 200, std::move(body), "", ""}); }
  void fail(int status = 0) { replies.push_back(HttpResponse{false, status, "", "failed", ""}); }

  HttpResponse send(const HttpRequest& request) override {
    sent.push_back(request);
    if (replies.empty()) return HttpResponse{true, 200, "", "", ""};
    HttpResponse r = replies.front();
    replies.pop_front();
    return r;
  }
};

}  // namespace zq::testing_aids
