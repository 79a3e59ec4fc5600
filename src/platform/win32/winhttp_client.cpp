#include "platform/win32/winhttp_client.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/form_encoding.h"
#include "platform/http_address.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {
namespace {

// WinHTTP is not one of the DLLs Windows protects: it is loaded from the
// system folder at run time, once, and kept for the process (a transfer the
// caller gave up on goes on using it).
struct WinHttpFunctions {
  decltype(&::WinHttpCloseHandle) closeHandle = nullptr;
  decltype(&::WinHttpQueryHeaders) queryHeaders = nullptr;
  decltype(&::WinHttpOpen) open = nullptr;
  decltype(&::WinHttpSetTimeouts) setTimeouts = nullptr;
  decltype(&::WinHttpConnect) connect = nullptr;
  decltype(&::WinHttpOpenRequest) openRequest = nullptr;
  decltype(&::WinHttpSetOption) setOption = nullptr;
  decltype(&::WinHttpAddRequestHeaders) addRequestHeaders = nullptr;
  decltype(&::WinHttpSendRequest) sendRequest = nullptr;
  decltype(&::WinHttpReceiveResponse) receiveResponse = nullptr;
  decltype(&::WinHttpQueryDataAvailable) queryDataAvailable = nullptr;
  decltype(&::WinHttpReadData) readData = nullptr;
  bool complete = false;

  bool resolveFrom(const SystemLibrary& library) {
    return library.resolve("WinHttpCloseHandle", closeHandle) &
           library.resolve("WinHttpQueryHeaders", queryHeaders) &
           library.resolve("WinHttpOpen", open) &
           library.resolve("WinHttpSetTimeouts", setTimeouts) &
           library.resolve("WinHttpConnect", connect) &
           library.resolve("WinHttpOpenRequest", openRequest) &
           library.resolve("WinHttpSetOption", setOption) &
           library.resolve("WinHttpAddRequestHeaders", addRequestHeaders) &
           library.resolve("WinHttpSendRequest", sendRequest) &
           library.resolve("WinHttpReceiveResponse", receiveResponse) &
           library.resolve("WinHttpQueryDataAvailable", queryDataAvailable) &
           library.resolve("WinHttpReadData", readData);
  }
};

const WinHttpFunctions& winhttp() { return systemFunctions<WinHttpFunctions>(L"winhttp.dll"); }

struct InternetHandleCloser {
  void operator()(void* h) const {
    if (h) winhttp().closeHandle(h);
  }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

std::string describe(const char* step, DWORD error) {
  if (error == ERROR_WINHTTP_TIMEOUT) return "read time-out";
  return std::string(step) + " failed (" + std::to_string(error) + ")";
}

// One transfer, shared between the thread that runs it and the caller that waits
// for it: the caller may give up (read time-out) and leave the transfer to end
// by itself.
struct Transfer {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  HttpResponse response;
  std::atomic<std::int64_t> lastActivityMs{0};
};

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

HttpResponse perform(const HttpRequest& request, Transfer& transfer);

}  // namespace

std::string requestTargetBytes(const std::string& pathAndQuery) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : pathAndQuery) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r' || b == '\n' || b == 0) return {};
    if (b > 0x20 && b < 0x7F) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out.empty() ? "/" : out;
}

HttpResponse WinHttpClient::send(const HttpRequest& request) {
  // The system's receive time-out is not honoured everywhere (Wine waits for the
  // whole answer), so the wait for the transfer keeps its own: the request fails
  // once nothing has arrived for the read time-out.
  auto transfer = std::make_shared<Transfer>();
  transfer->lastActivityMs = steadyMs();
  std::thread([request, transfer] {
    HttpResponse response = perform(request, *transfer);
    std::lock_guard lock(transfer->mutex);
    transfer->response = std::move(response);
    transfer->done = true;
    transfer->finished.notify_all();
  }).detach();

  std::unique_lock lock(transfer->mutex);
  const int timeout = request.readTimeoutMs;
  for (;;) {
    if (transfer->done) return std::move(transfer->response);
    if (timeout <= 0) {
      transfer->finished.wait(lock);
      continue;
    }
    const std::int64_t deadline = transfer->lastActivityMs.load() + timeout;
    const std::int64_t left = deadline - steadyMs();
    if (left <= 0) {
      HttpResponse response;
      response.error = "read time-out";
      return response;
    }
    transfer->finished.wait_for(lock, std::chrono::milliseconds(left));
  }
}

namespace {

// The answer's Content-Type header as sent; "" when it has none.
std::string contentTypeOf(HINTERNET request) {
  DWORD size = 0;
  winhttp().queryHeaders(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!winhttp().queryHeaders(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  value.resize(size / sizeof(wchar_t));
  return narrow(value);
}

// The session, connection and request of one transfer, closed in reverse order.
struct OpenRequest {
  InternetHandle session, connection, request;
};

// Opens the request with its time-outs, features and headers; `error` names
// the step that failed.
bool openRequest(const HttpRequest& request, const HttpAddress& address, const std::string& target,
                 OpenRequest& open, std::string& error) {
  // A new session per request: nothing (connections, cookies) survives it.
  const std::wstring agent = widen(request.userAgent);
  open.session.reset(winhttp().open(request.userAgent.empty() ? nullptr : agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!open.session) {
    error = describe("WinHttpOpen", GetLastError());
    return false;
  }
  const int timeout = request.readTimeoutMs > 0 ? request.readTimeoutMs : 0;
  // Resolve, connect, send and each receive wait at most the read time-out
  // (0 would mean "wait for ever", as for a request without time-out).
  winhttp().setTimeouts(open.session.get(), timeout, timeout, timeout, timeout);

  open.connection.reset(winhttp().connect(open.session.get(), widen(address.host).c_str(), address.port, 0));
  if (!open.connection) {
    error = describe("WinHttpConnect", GetLastError());
    return false;
  }
  const bool post = request.method == HttpRequest::Method::PostForm;
  const std::wstring wideTarget = widen(target);
  open.request.reset(winhttp().openRequest(open.connection.get(), post ? L"POST" : L"GET", wideTarget.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                                               (address.secure ? WINHTTP_FLAG_SECURE : 0)));
  if (!open.request) {
    error = describe("WinHttpOpenRequest", GetLastError());
    return false;
  }
  HINTERNET handle = open.request.get();
  DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  if (!request.followRedirects) features |= WINHTTP_DISABLE_REDIRECTS;
  winhttp().setOption(handle, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof(features));
  if (!request.followRedirects) {
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    winhttp().setOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
  }

  std::wstring headers;
  if (!request.accept.empty()) headers += L"Accept: " + widen(request.accept) + L"\r\n";
  if (post) headers += L"Content-Type: application/x-www-form-urlencoded\r\n";
  if (!headers.empty() && !winhttp().addRequestHeaders(handle, headers.c_str(), static_cast<DWORD>(-1L),
                                                       WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    error = describe("WinHttpAddRequestHeaders", GetLastError());
    return false;
  }
  return true;
}

// Sends the request with its body and waits for the answer's status line and
// headers: their status and content type go into `response`.
bool sendAndReadHeaders(HINTERNET handle, std::string& body, Transfer& transfer, HttpResponse& response) {
  const auto bodySize = static_cast<DWORD>(body.size());
  if (!winhttp().sendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                             body.empty() ? WINHTTP_NO_REQUEST_DATA : body.data(), bodySize, bodySize, 0)) {
    response.error = describe("WinHttpSendRequest", GetLastError());
    return false;
  }
  transfer.lastActivityMs = steadyMs();
  if (!winhttp().receiveResponse(handle, nullptr)) {
    response.error = describe("WinHttpReceiveResponse", GetLastError());
    return false;
  }
  transfer.lastActivityMs = steadyMs();
  DWORD status = 0;
  DWORD statusSize = sizeof(status);
  if (!winhttp().queryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)) {
    response.error = describe("WinHttpQueryHeaders", GetLastError());
    return false;
  }
  response.status = static_cast<int>(status);
  response.contentType = contentTypeOf(handle);
  return true;
}

// Reads the body as it arrives, each piece counting as activity for the read
// time-out; false with the failed step in `response` when it breaks off.
bool readBody(HINTERNET handle, Transfer& transfer, HttpResponse& response) {
  std::string received;
  for (;;) {
    DWORD available = 0;
    if (!winhttp().queryDataAvailable(handle, &available)) {
      response.error = describe("WinHttpQueryDataAvailable", GetLastError());
      return false;
    }
    if (available == 0) break;
    const std::size_t at = received.size();
    received.resize(at + available);
    DWORD read = 0;
    if (!winhttp().readData(handle, received.data() + at, available, &read)) {
      response.error = describe("WinHttpReadData", GetLastError());
      return false;
    }
    received.resize(at + read);
    transfer.lastActivityMs = steadyMs();
    if (read == 0) break;
  }
  response.body = std::move(received);
  return true;
}

HttpResponse perform(const HttpRequest& request, Transfer& transfer) {
  HttpResponse response;
  // Split the URL ourselves: "http://host[:port]/path?query" (https also accepted).
  std::string why;
  const std::optional<HttpAddress> address = splitHttpAddress(request.url, why);
  if (!address) {
    response.error = why;
    return response;
  }
  const std::string target = requestTargetBytes(address->target);
  if (target.empty()) {
    response.error = "bad address";
    return response;
  }
  if (!winhttp().complete) {
    response.error = "WinHTTP is not available";
    return response;
  }
  OpenRequest open;
  if (!openRequest(request, *address, target, open, response.error)) return response;
  std::string body =
      request.method == HttpRequest::Method::PostForm ? encodeFormBody(request.form) : std::string();
  if (!sendAndReadHeaders(open.request.get(), body, transfer, response)) return response;
  if (!readBody(open.request.get(), transfer, response)) return response;
  response.ok = response.status >= 200 && response.status < 300;
  if (!response.ok) response.error = "HTTP status " + std::to_string(response.status);
  return response;
}

}  // namespace

}  // namespace zq::win32
