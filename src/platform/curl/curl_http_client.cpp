/*
 * Sends one HTTP request through libcurl and collects its answer. `send` builds a fresh easy
 * handle and a fresh multi handle per call, `setUpRequest` puts the request's options on the easy
 * handle, and `driveTransfer` runs the transfer step by step until it ends or goes quiet. The body
 * and header callbacks write into a `Transfer` that lives on `send`'s stack, so every buffer
 * libcurl points at stays alive until the handles are cleaned up. Failures come back in
 * `HttpResponse.error`, and `ok` is set only for a complete 2xx answer.
 */
#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;

// Shared by both callbacks and `driveTransfer`: the body so far, and when anything last arrived.
struct Transfer {
  std::string body;
  Clock::time_point lastActivity = Clock::now();
};

// Returns exactly the bytes received; libcurl treats a different count as an error and aborts the
// transfer. Each chunk restarts the read time-out.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  transfer->body.append(data, size * count);
  transfer->lastActivity = Clock::now();
  return size * count;
}

// Headers count as activity too, so a slow body after quick headers is timed from the last header
// line.
size_t onHeader(char*, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->lastActivity = Clock::now();
  return size * count;
}

// Percent-encodes everything but the unreserved characters (RFC 3986).
std::string encodeValue(CURL* handle, const std::string& value) {
  char* escaped = curl_easy_escape(handle, value.data(), static_cast<int>(value.size()));
  std::string out = escaped ? escaped : "";
  curl_free(escaped);
  return out;
}

// Deleters let unique_ptr release the libcurl objects on every return path of `send`.
struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

// Creating several clients, even at once, runs the process-wide libcurl initialisation only one
// time.
CurlHttpClient::CurlHttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// The request's options on the easy handle: method and form body, headers exactly
// as asked (no Accept unless the request names one, no Expect), no proxy, only
// http and https, the callbacks into `transfer`. `headers` and `formBody` must
// outlive the transfer.
void setUpRequest(CURL* h, const HttpRequest& request, std::unique_ptr<curl_slist, SlistDeleter>& headers,
                  std::string& formBody, Transfer& transfer) {
  curl_slist* raw = nullptr;
  // A header with an empty value ("Accept:") makes libcurl drop its own default Accept header
  // instead of sending one.
  raw = curl_slist_append(raw, request.accept.empty() ? "Accept:" : ("Accept: " + request.accept).c_str());
  // Removes the "Expect: 100-continue" libcurl would otherwise add to POST bodies, so the body
  // goes out without waiting for an interim answer.
  raw = curl_slist_append(raw, "Expect:");
  headers.reset(raw);

  if (request.method == HttpRequest::Method::PostForm) {
    for (const auto& [name, value] : request.form) {
      if (!formBody.empty()) formBody.push_back('&');
      // Joined as name=value pairs with "&". For example, fields (a, "x y") and (b, "1") give
      // "a=x%20y&b=1".
      formBody += encodeValue(h, name) + "=" + encodeValue(h, value);
    }
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // The size is given explicitly, so libcurl does not measure the body with strlen. libcurl
    // keeps the pointer to `formBody`, not a copy, which is why the caller must keep it alive.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, formBody.c_str());
  } else {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_PROXY, "");  // the system proxy is not used
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  if (!request.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for its time-outs, as it must when transfers run on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  // Only the connect phase gets a libcurl limit. The read time-out is enforced by `driveTransfer`.
  if (request.readTimeoutMs > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.readTimeoutMs));
}

// Drives the transfer ourselves so that the read time-out counts from the last
// byte received, with a resolution of a few tens of milliseconds. nullopt: timed out.
std::optional<CURLcode> driveTransfer(CURLM* multi, CURL* h, Transfer& transfer, long timeoutMs) {
  curl_multi_add_handle(multi, h);
  // The clock restarts here, so the time spent setting up does not count against the first byte.
  transfer.lastActivity = Clock::now();
  std::optional<CURLcode> result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    // When nothing is running, the transfer's own result comes from the DONE message. If no DONE
    // message is read, the result stays CURLE_OK.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
      break;
    }
    // Quiet longer than `timeoutMs` since the last body or header byte counts as a time-out. A
    // `timeoutMs` of 0 waits without limit.
    if (timeoutMs > 0 && Clock::now() - transfer.lastActivity > std::chrono::milliseconds(timeoutMs)) {
      result = std::nullopt;
      break;
    }
    // Sleeps until there is socket activity or 20 ms pass. This gives the time-out its resolution
    // of a few tens of milliseconds.
    curl_multi_poll(multi, nullptr, 0, 20, nullptr);
  }
  // The easy handle is detached before `send`'s unique_ptrs clean up both handles.
  curl_multi_remove_handle(multi, h);
  return result;
}

}  // namespace

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
  HttpResponse response;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    response.error = "libcurl could not be initialised";
    return response;
  }
  CURL* h = easy.get();
  Transfer transfer;
  std::unique_ptr<curl_slist, SlistDeleter> headers;
  std::string formBody;
  setUpRequest(h, request, headers, formBody, transfer);

  const std::optional<CURLcode> result =
      driveTransfer(multi.get(), h, transfer, request.readTimeoutMs > 0 ? request.readTimeoutMs : 0);
  if (!result) {
    response.error = "read time-out";
    return response;
  }
  // The status is read before the result is checked, so a failed transfer still reports any status
  // it received.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (*result != CURLE_OK) {
    response.error = curl_easy_strerror(*result);
    return response;
  }
  response.body = std::move(transfer.body);
  char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    response.contentType = contentType;
  // A non-2xx answer keeps its body and content type. For example, a 404 gives ok false, status
  // 404 and error "HTTP status 404".
  response.ok = status >= 200 && status < 300;
  if (!response.ok) response.error = "HTTP status " + std::to_string(status);
  return response;
}

}  // namespace zq
