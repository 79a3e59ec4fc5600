// The log line of a service request names the endpoint and the fields, never
// a value: the forms carry passwords and check codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/diag_log.h"
#include "service/request_log.h"
#include "service/requests.h"

namespace zq {
namespace {

// Each case pairs a request with its exact description. A request built by formRequest is shown as
// POST, and one with only a URL as GET. The scheme is dropped. Form field names are listed in
// order inside brackets. Query parameters keep only their names, joined by "&", and the empty
// piece from "&&" does not appear.
TEST(RequestLog, EndpointAndFieldNamesWithoutValues) {
  struct Case {
    HttpRequest request;
    std::string expected;
  };
  HttpRequest get;
  get.url = "http://node.example:8080/zq/vpnlistzelqon20205.php?viewstr=Zm9vYmFy&&viewuser=alice";
  HttpRequest bare;
  bare.url = "http://node.example/zq/netcheckzelqon20205.php";
  const std::vector<Case> cases{
      {formRequest("http://10.0.0.1:8080/zq/ipcheckzelqon20205.php",
                   {{"serverip", "203.0.113.21"}, {"Upassword", "s3cret"}, {"checkcode", "C0DE"}}),
       "POST 10.0.0.1:8080/zq/ipcheckzelqon20205.php [serverip,Upassword,checkcode]"},
      {get, "GET node.example:8080/zq/vpnlistzelqon20205.php?viewstr&viewuser"},
      {bare, "GET node.example/zq/netcheckzelqon20205.php"},
  };
  for (const Case& c : cases) EXPECT_EQ(describeRequest(c.request), c.expected);
}

// The sink is put back before any assertion runs. An ASSERT that returns early therefore cannot
// leave the lambda installed while it still captures this function's local vector.
TEST(RequestLog, OneLineWithOutcomeAndTimeFailuresAsWarnings) {
  std::vector<std::pair<LogLevel, std::string>> lines;
  LogSink previous = setLogSink([&](LogLevel level, std::string_view text) { lines.emplace_back(level, text); });
  const HttpRequest request = formRequest("http://h/p.php", {{"Upassword", "s3cret"}});
  logRequest(request, std::chrono::steady_clock::now(), true, "HTTP 200, 2 bytes");
  logRequest(request, std::chrono::steady_clock::now(), false, "failed: read time-out");
  setLogSink(previous);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, LogLevel::Info);
  // rfind at position 0 checks for a prefix. The line must begin with the description, the outcome
  // and a separator. The elapsed time follows and is not compared, because it varies between runs.
  EXPECT_EQ(lines[0].second.rfind("POST h/p.php [Upassword]: HTTP 200, 2 bytes, ", 0), 0u) << lines[0].second;
  EXPECT_EQ(lines[1].first, LogLevel::Warn);
  EXPECT_NE(lines[1].second.find("failed: read time-out"), std::string::npos);
  // The password value must appear in neither line, whether the request succeeded or failed.
  for (const auto& line : lines) EXPECT_EQ(line.second.find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace zq
