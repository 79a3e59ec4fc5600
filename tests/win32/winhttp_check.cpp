// The WinHTTP client against the reference node on loopback: headers, field
// order, the read time-out and redirects, as the node saw them. The test command
// starts a node with tests/win32/http-check-node.json and names it in
// ZQ_CHECK_NODE (host:port) and its request log in ZQ_CHECK_NODE_LOG.
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "platform/form_encoding.h"
#include "platform/win32/winhttp_client.h"

using namespace zq;

namespace {

std::vector<std::string> logLines(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

bool has(const std::string& line, const std::string& piece) { return line.find(piece) != std::string::npos; }

HttpRequest formPost(const std::string& url, std::vector<std::pair<std::string, std::string>> form, int timeoutMs) {
  HttpRequest r;
  r.method = HttpRequest::Method::PostForm;
  r.url = url;
  r.form = std::move(form);
  r.userAgent = "Mozilla/3.0 (compatible; Indy Library)";
  r.accept = "text/html, */*";
  r.readTimeoutMs = timeoutMs;
  r.followRedirects = false;
  return r;
}

HttpRequest plainGet(const std::string& url) {
  HttpRequest r;
  r.url = url;
  r.userAgent = "iisuser_class";
  r.readTimeoutMs = 30000;
  r.followRedirects = true;
  return r;
}

}  // namespace

CHECK_GROUP("form encoding: byte for byte, unreserved characters kept") {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"demo123", "demo123"}, {"a b+c", "a%20b%2Bc"}, {"p&ss=w", "p%26ss%3Dw"},
               {"-._~", "-._~"},        {"\xC4\xE3", "%C4%E3"},   {"", ""}};
  for (const auto& c : cases) CHECK_NOTE(urlEncodeBytes(c.in) == c.out, c.in);
  CHECK(encodeFormBody({{"UserID", "a b"}, {"Upassword", "x&y"}}) == "UserID=a%20b&Upassword=x%26y");
  CHECK(win32::requestTargetBytes("/p?viewuser=\xE4\xB8\xAD") == "/p?viewuser=%E4%B8%AD");
  CHECK(win32::requestTargetBytes("/p?u=a\r\nHost: x").empty());
}

CHECK_GROUP("winhttp: requests as the reference node sees them") {
  const char* node = std::getenv("ZQ_CHECK_NODE");
  const char* log = std::getenv("ZQ_CHECK_NODE_LOG");
  if (!node || !log) {
    std::printf("  ZQ_CHECK_NODE / ZQ_CHECK_NODE_LOG not set: skipped\n");
    return;
  }
  const std::string base = std::string("http://") + node;
  win32::WinHttpClient http;
  const std::size_t before = logLines(log).size();

  // Form POST: fields in order, each value encoded, the POST headers exactly.
  // The node speaks GBK, as the service does: 中 is D6 D0 there.
  const std::string odd = "d&mo=a b+\xD6\xD0";
  HttpResponse posted = http.send(formPost(base + "/sysadmin/useradmin/usercheckzelqon20205.php",
                                           {{"UserID", odd}, {"Upassword", "demo123"}}, 2000));
  CHECK(posted.ok);
  CHECK(posted.status == 200);
  // GET of a page: its own user agent, no Accept header of ours.
  HttpResponse page = http.send(plainGet(base + "/zelqonclient/news.htm"));
  CHECK(page.ok);
  CHECK_NOTE(has(page.body, "\xD0\xC2\xD4\xF6"), "the body arrives as the raw GBK bytes the node sent");
  CHECK_NOTE(page.contentType == "text/html; charset=GBK",
             "the Content-Type header as sent: " + page.contentType);
  CHECK_NOTE(posted.contentType.rfind("text/", 0) == 0, "the POST's answer has its Content-Type too: " + posted.contentType);

  auto lines = logLines(log);
  CHECK(lines.size() == before + 2);
  if (lines.size() >= before + 2) {
    const std::string& p = lines[before];
    CHECK_NOTE(has(p, "\"method\":\"POST\""), p);
    CHECK_NOTE(has(p, "\"path\":\"/sysadmin/useradmin/usercheckzelqon20205.php\""), p);
    CHECK_NOTE(has(p, "[\"UserID\",\"d&mo=a b+\xE4\xB8\xAD\"],[\"Upassword\",\"(hidden)\"]"), p);
    CHECK_NOTE(has(p, "[\"Accept\",\"text/html, */*\"]"), p);
    CHECK_NOTE(has(p, "[\"User-Agent\",\"Mozilla/3.0 (compatible; Indy Library)\"]"), p);
    CHECK_NOTE(has(p, "[\"Content-Type\",\"application/x-www-form-urlencoded\"]"), p);
    CHECK_NOTE(!has(p, "\"Expect\"") && !has(p, "\"Cookie\""), p);
    const std::string& g = lines[before + 1];
    CHECK_NOTE(has(g, "\"method\":\"GET\""), g);
    CHECK_NOTE(has(g, "[\"User-Agent\",\"iisuser_class\"]"), g);
    CHECK_NOTE(!has(g, "\"Accept\""), g);
  }

  // Redirects: followed by a GET, never by a POST.
  HttpResponse followed = http.send(plainGet(base + "/sysadmin/useradmin/netcheckzelqon20205.php"));
  CHECK_NOTE(followed.ok && followed.body == "redirected", followed.body + followed.error);
  HttpResponse kept = http.send(formPost(base + "/sysadmin/useradmin/stopcheckzelqon20205.php", {}, 2000));
  CHECK_NOTE(!kept.ok && kept.status / 100 == 3, std::to_string(kept.status) + " " + kept.error);
  CHECK(!has(logLines(log).back(), "redirected.htm"));

  // An error status fails the request; an unknown page too.
  HttpResponse failed = http.send(formPost(base + "/sysadmin/useradmin/ipcheckzelqon20205.php", {{"serverip", "x"}}, 2000));
  CHECK(!failed.ok && failed.status == 500);
  CHECK(!http.send(plainGet(base + "/no/such/page")).ok);

  // A stalled node: the request ends after the read time-out, not the stall.
  const auto started = std::chrono::steady_clock::now();
  HttpResponse stalled = http.send(formPost(base + "/sysadmin/useradmin/mypass_savezelqon20205.php", {}, 2000));
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  CHECK_NOTE(!stalled.ok && stalled.error == "read time-out", stalled.error);
  CHECK_NOTE(waited >= 1900 && waited < 4000, std::to_string(waited) + " ms");

  // Nothing listening: a quick failure, no body.
  HttpResponse refused = http.send(plainGet("http://127.0.0.1:1/sysadmin/useradmin/netcheckzelqon20205.php"));
  CHECK(!refused.ok && refused.body.empty());
}
