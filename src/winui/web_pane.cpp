#include "winui/web_pane.h"

#include <thread>

#include "platform/diag_log.h"
#include "winui/native_window.h"
#include "winui/page_text.h"

namespace zq::winui {

std::wstring pageBytesToWide(const std::string& bytes) {
  if (bytes.empty()) return {};
  for (UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) continue;
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
  }
  return {};
}

WebPane::WebPane(HWND parent, int x, int y, int w, int h, HttpClient& http, Scheduler& ui) : http_(http), ui_(ui) {
  box_ = CreateWindowExW(0, L"EDIT", L"",
                         WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, NativeWindow::scale(x), NativeWindow::scale(y),
                         NativeWindow::scale(w), NativeWindow::scale(h),
                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(NativeWindow::normalFont()), FALSE);
}

WebPane::~WebPane() { ++*generation_; }

void WebPane::navigate(const std::string& url) {
  url_ = url;
  SetWindowTextW(box_, L"");
  const std::uint64_t generation = ++*generation_;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
  auto current = generation_;
  HttpClient* http = &http_;
  Scheduler* ui = &ui_;
  HWND box = box_;
  std::thread([current, generation, http, ui, box, url] {
    HttpRequest request;
    request.url = url;
    request.readTimeoutMs = 10000;
    request.followRedirects = true;
    HttpResponse response;
    try {
      response = http->send(request);
    } catch (...) {
      response.ok = false;
    }
    if (*current != generation) return;
    if (!response.ok) {
      logInfo("page not shown: " + url + " (" + response.error + ")");
      return;
    }
    std::string text = pageText(response.body);
    // Handed to the user-interface thread; dropped when the view has gone or a
    // later navigation replaced this one.
    ui->post([current, generation, box, text = std::move(text)] {
      if (*current != generation || !IsWindow(box)) return;
      SetWindowTextW(box, pageBytesToWide(text).c_str());
    });
  }).detach();
}

}  // namespace zq::winui
