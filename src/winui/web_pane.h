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

// The bytes of a page as UTF-16: UTF-8 when they are valid UTF-8, else the
// system code page.
std::wstring pageBytesToWide(const std::string& bytes);

}  // namespace zq::winui
