#pragma once
// An embedded page view, light form: the page is fetched through the HttpClient
// seam on a worker thread and its text is shown in a read-only box. A page that
// cannot be loaded leaves the view empty (no box, no error text) and never
// blocks the window. Hosting the system browser control would run the service's
// scripts inside an elevated process; the text is what these pages carry.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/scheduler.h"

namespace zq::winui {

class WebPane {
 public:
  WebPane(HWND parent, int x, int y, int w, int h, HttpClient& http, Scheduler& ui);
  ~WebPane();
  WebPane(const WebPane&) = delete;
  WebPane& operator=(const WebPane&) = delete;

  void navigate(const std::string& url);
  const std::string& url() const { return url_; }
  HWND control() const { return box_; }

 private:
  HWND box_ = nullptr;
  HttpClient& http_;
  Scheduler& ui_;
  std::string url_;
  std::shared_ptr<std::atomic<std::uint64_t>> generation_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

// The Windows code page of a charset name (lower-case, as declaredCharset
// gives it); 0 when this view does not know it.
UINT codePageOfCharset(std::string_view charset);

// A page as UTF-16, decoded by the charset its Content-Type header or its
// <meta> declares, else by the system code page (what the service's pages
// that declare nothing are written in).
std::wstring pageToWide(const std::string& body, const std::string& contentType);

}  // namespace zq::winui
