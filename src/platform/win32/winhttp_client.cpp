#include "platform/win32/winhttp_client.h"

#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/form_encoding.h"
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

HttpResponse perform(const HttpRequest& request, Transfer& transfer) {
  HttpResponse response;

  // Split the URL ourselves: "http://host[:port]/path?query" (https also accepted).
  const std::string& url = request.url;
  bool secure = false;
  std::size_t rest = 0;
  if (url.compare(0, 7, "http://") == 0) {
    rest = 7;
  } else if (url.compare(0, 8, "https://") == 0) {
    rest = 8;
    secure = true;
  } else {
    response.error = "not a web address";
    return response;
  }
  const std::size_t slash = url.find_first_of("/?", rest);
  const std::string authority = url.substr(rest, slash == std::string::npos ? std::string::npos : slash - rest);
  std::string target = slash == std::string::npos ? "/" : url.substr(slash);
  if (!target.empty() && target[0] == '?') target = "/" + target;
  target = requestTargetBytes(target);
  std::string host = authority;
  INTERNET_PORT port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    const std::string digits = authority.substr(colon + 1);
    unsigned long value = 0;
    bool valid = !digits.empty() && digits.size() <= 5;
    for (char c : digits) valid = valid && c >= '0' && c <= '9';
    if (valid) value = std::stoul(digits);
    if (!valid || value == 0 || value > 65535) {
      response.error = "bad port in the address";
      return response;
    }
    port = static_cast<INTERNET_PORT>(value);
  }
  if (host.empty() || target.empty() || host.find_first_of("@/\\\r\n ") != std::string::npos) {
    response.error = "bad address";
    return response;
  }

  if (!winhttp().complete) {
    response.error = "WinHTTP is not available";
    return response;
  }
  // A new session per request: nothing (connections, cookies) survives it.
  const std::wstring agent = widen(request.userAgent);
  InternetHandle session(winhttp().open(request.userAgent.empty() ? nullptr : agent.c_str(),
                                     WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                     WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    response.error = describe("WinHttpOpen", GetLastError());
    return response;
  }
  const int timeout = request.readTimeoutMs > 0 ? request.readTimeoutMs : 0;
  // Resolve, connect, send and each receive wait at most the read time-out
  // (0 would mean "wait for ever", as for a request without time-out).
  winhttp().setTimeouts(session.get(), timeout, timeout, timeout, timeout);

  InternetHandle connection(winhttp().connect(session.get(), widen(host).c_str(), port, 0));
  if (!connection) {
    response.error = describe("WinHttpConnect", GetLastError());
    return response;
  }
  const bool post = request.method == HttpRequest::Method::PostForm;
  const std::wstring wideTarget = widen(target);
  InternetHandle handle(winhttp().openRequest(connection.get(), post ? L"POST" : L"GET", wideTarget.c_str(), nullptr,
                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                                               (secure ? WINHTTP_FLAG_SECURE : 0)));
  if (!handle) {
    response.error = describe("WinHttpOpenRequest", GetLastError());
    return response;
  }
  DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  if (!request.followRedirects) features |= WINHTTP_DISABLE_REDIRECTS;
  winhttp().setOption(handle.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof(features));
  if (!request.followRedirects) {
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    winhttp().setOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
  }

  std::wstring headers;
  if (!request.accept.empty()) headers += L"Accept: " + widen(request.accept) + L"\r\n";
  std::string body;
  if (post) {
    headers += L"Content-Type: application/x-www-form-urlencoded\r\n";
    body = encodeFormBody(request.form);
  }
  if (!headers.empty() &&
      !winhttp().addRequestHeaders(handle.get(), headers.c_str(), static_cast<DWORD>(-1L),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    response.error = describe("WinHttpAddRequestHeaders", GetLastError());
    return response;
  }

  const auto bodySize = static_cast<DWORD>(body.size());
  if (!winhttp().sendRequest(handle.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          body.empty() ? WINHTTP_NO_REQUEST_DATA : body.data(), bodySize, bodySize, 0)) {
    response.error = describe("WinHttpSendRequest", GetLastError());
    return response;
  }
  transfer.lastActivityMs = steadyMs();
  if (!winhttp().receiveResponse(handle.get(), nullptr)) {
    response.error = describe("WinHttpReceiveResponse", GetLastError());
    return response;
  }
  transfer.lastActivityMs = steadyMs();
  DWORD status = 0;
  DWORD statusSize = sizeof(status);
  if (!winhttp().queryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)) {
    response.error = describe("WinHttpQueryHeaders", GetLastError());
    return response;
  }
  response.status = static_cast<int>(status);
  response.contentType = contentTypeOf(handle.get());

  std::string received;
  for (;;) {
    DWORD available = 0;
    if (!winhttp().queryDataAvailable(handle.get(), &available)) {
      response.error = describe("WinHttpQueryDataAvailable", GetLastError());
      return response;
    }
    if (available == 0) break;
    const std::size_t at = received.size();
    received.resize(at + available);
    DWORD read = 0;
    if (!winhttp().readData(handle.get(), received.data() + at, available, &read)) {
      response.error = describe("WinHttpReadData", GetLastError());
      return response;
    }
    received.resize(at + read);
    transfer.lastActivityMs = steadyMs();
    if (read == 0) break;
  }
  response.body = std::move(received);
  response.ok = status >= 200 && status < 300;
  if (!response.ok) response.error = "HTTP status " + std::to_string(status);
  return response;
}

}  // namespace

}  // namespace zq::win32
