/*
 * Wraps the platform's HTTP client, host resolver, echo sender and dial-up interface so that their
 * slow calls run through Scheduler::runBlocking, and installs the wrappers in their place. Each
 * wrapper holds references to the object it replaced and to the scheduler. It runs the inner call
 * in a lambda that writes the result into a local by reference, and returns that local once
 * runBlocking comes back. The replaced objects and the scheduler must stay alive while the
 * wrappers are in use.
 */
#include "platform/blocking_calls.h"

namespace zq {

namespace {

class BlockingResolver : public HostResolver {
 public:
  BlockingResolver(HostResolver& inner, Scheduler& scheduler) : inner_(inner), scheduler_(scheduler) {}
  std::vector<std::uint32_t> resolveIpv4(const std::string& ansiName) override {
    std::vector<std::uint32_t> addresses;
    // The lambda fills the local by reference, which relies on runBlocking returning only after
    // the lambda has run.
    scheduler_.runBlocking([&] { addresses = inner_.resolveIpv4(ansiName); });
    return addresses;
  }

 private:
  HostResolver& inner_;
  Scheduler& scheduler_;
};

class BlockingEcho : public IcmpEcho {
 public:
  BlockingEcho(IcmpEcho& inner, Scheduler& scheduler) : inner_(inner), scheduler_(scheduler) {}
  EchoResult echo(const std::string& address, const EchoParams& params) override {
    EchoResult result;
    // Same pattern: the inner echo overwrites the default-constructed result.
    scheduler_.runBlocking([&] { result = inner_.echo(address, params); });
    return result;
  }

 private:
  IcmpEcho& inner_;
  Scheduler& scheduler_;
};

// Only the hang-up waits (up to its wait time for the line to go down); every
// other dialer call answers at once and stays on the calling thread.
class BlockingRas : public RasApi {
 public:
  BlockingRas(RasApi& inner, Scheduler& scheduler) : inner_(inner), scheduler_(scheduler) {}
  RasResult setEntryProperties(const std::string& entry, const RasEntryProps& props) override {
    return inner_.setEntryProperties(entry, props);
  }
  RasResult getEntryProperties(const std::string& entry, RasEntryProps& out) override {
    return inner_.getEntryProperties(entry, out);
  }
  RasResult setEntryDialParams(const std::string& entry, const std::string& user, const std::string& password) override {
    return inner_.setEntryDialParams(entry, user, password);
  }
  RasResult getEntryDialParams(const std::string& entry, RasDialParams& out) override {
    return inner_.getEntryDialParams(entry, out);
  }
  RasResult dial(const RasDialParams& params, RasHandle& handle, RasNotify notify) override {
    return inner_.dial(params, handle, std::move(notify));
  }
  RasResult connectStatus(RasHandle handle, int& state, int& error) override {
    return inner_.connectStatus(handle, state, error);
  }
  RasResult projection(RasHandle handle, std::string& clientIp, std::string& serverIp) override {
    return inner_.projection(handle, clientIp, serverIp);
  }
  RasResult hangUp(RasHandle handle, int waitMs) override {
    RasResult result;
    // The handle and the wait time are forwarded as given; the result comes back once the inner
    // hang-up returns.
    scheduler_.runBlocking([&] { result = inner_.hangUp(handle, waitMs); });
    return result;
  }
  RasResult validateEntryName(const std::string& entry) override { return inner_.validateEntryName(entry); }
  RasResult enumConnections(std::vector<RasConnInfo>& out) override { return inner_.enumConnections(out); }
  RasResult deleteEntry(const std::string& entry) override { return inner_.deleteEntry(entry); }
  RasResult statistics(RasHandle handle, std::uint32_t& bytesXmited, std::uint32_t& bytesRcved) override {
    return inner_.statistics(handle, bytesXmited, bytesRcved);
  }
  std::string statusText(int code) override { return inner_.statusText(code); }

 private:
  RasApi& inner_;
  Scheduler& scheduler_;
};

}  // namespace

HttpResponse BlockingHttp::send(const HttpRequest& request) {
  HttpResponse response;
  // request stays a reference to the caller's object while the worker uses it, and the caller
  // waits in runBlocking meanwhile.
  scheduler_.runBlocking([&] { response = inner_.send(request); });
  return response;
}

BlockingCalls::BlockingCalls(Platform& platform, Scheduler& scheduler) {
  // A seam is swapped only when it is set. The wrapper is built over the current object and owned
  // by its member, and its raw pointer is written back into platform. A null seam stays null and
  // its member stays empty.
  if (platform.http) platform.http = (http_ = std::make_unique<BlockingHttp>(*platform.http, scheduler)).get();
  if (platform.resolver)
    platform.resolver = (resolver_ = std::make_unique<BlockingResolver>(*platform.resolver, scheduler)).get();
  if (platform.icmp) platform.icmp = (icmp_ = std::make_unique<BlockingEcho>(*platform.icmp, scheduler)).get();
  if (platform.ras) platform.ras = (ras_ = std::make_unique<BlockingRas>(*platform.ras, scheduler)).get();
}

// Destroying the wrappers does not point platform back at the originals; nothing here writes them
// back.
BlockingCalls::~BlockingCalls() = default;

}  // namespace zq
