#pragma once
// The seams whose calls may keep the user-interface thread waiting for long:
// HTTP requests, host look-ups, echo requests and the hang-up wait. Wrapped
// here, every such call made on that thread is a blocking call of the scheduler
// (Scheduler::runBlocking): it runs on a worker thread while the windows keep
// painting, and nothing of the program runs until it returns. One place for
// every caller; calls from other threads (the batch test's pool, page fetches)
// pass straight through.
#include <memory>

#include "platform/platform.h"
#include "platform/scheduler.h"

namespace zq {

class BlockingHttp : public HttpClient {
 public:
  BlockingHttp(HttpClient& inner, Scheduler& scheduler) : inner_(inner), scheduler_(scheduler) {}
  HttpResponse send(const HttpRequest& request) override;

 private:
  HttpClient& inner_;
  Scheduler& scheduler_;
};

class BlockingCalls {
 public:
  // Points platform.http, resolver, icmp and ras (those that are set) at
  // wrappers over what they pointed at. Outlives every user of `platform`.
  BlockingCalls(Platform& platform, Scheduler& scheduler);
  ~BlockingCalls();
  BlockingCalls(const BlockingCalls&) = delete;
  BlockingCalls& operator=(const BlockingCalls&) = delete;

 private:
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<HostResolver> resolver_;
  std::unique_ptr<IcmpEcho> icmp_;
  std::unique_ptr<RasApi> ras_;
};

}  // namespace zq
