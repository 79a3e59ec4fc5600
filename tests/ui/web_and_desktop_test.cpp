// The desktop around the windows: web pages in their charset, page fetches that
// never hold up a closing window, the real browser for web addresses only, and
// the hint timing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/posix/iconv_code_page.h"
#include "ui/desktop_url_opener.h"
#include "ui/hint_timing.h"
#include "ui/qt_test_application.h"
#include "ui/web_view.h"

namespace zq {
namespace {

TEST(WebViewText, DeclaredCharsetElseTheCodePage) {
  ensureApplication();
  IconvCodePage gbk("CP936");
  const std::string utf8Page = "<meta charset=\"utf-8\"><p>新闻</p>";
  const std::string gbkPage = gbk.fromUtf8("<p>新闻</p>");
  struct Case {
    std::string contentType, body;
    CodePage* codePage;
  } cases[] = {
      {.contentType = "text/html; charset=utf-8", .body = utf8Page, .codePage = &gbk},
      {.contentType = "text/html", .body = utf8Page, .codePage = &gbk},  // meta declaration wins over the code page
      {.contentType = "text/html; charset=GBK", .body = gbkPage, .codePage = nullptr},  // header declaration
      {.contentType = "text/html", .body = gbkPage, .codePage = &gbk},  // nothing declared: the code page
  };
  for (const auto& c : cases) {
    HttpResponse response;
    response.ok = true;
    response.contentType = c.contentType;
    response.body = c.body;
    EXPECT_TRUE(WebView::pageText(response, c.codePage).contains(QString::fromUtf8("新闻")))
        << c.contentType << " " << c.body;
  }
}

// A page host that answers only when the test lets it (or after 5 s).
class HeldHttp : public HttpClient {
 public:
  HttpResponse send(const HttpRequest&) override {
    std::unique_lock lock(mutex_);
    started_ = true;
    startedSignal_.notify_all();
    released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
    finished = true;
    return HttpResponse{true, 200, "<p>late</p>", "", "text/html"};
  }
  void waitUntilStarted() {
    std::unique_lock lock(mutex_);
    startedSignal_.wait_for(lock, std::chrono::seconds(5), [this] { return started_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  std::atomic<bool> finished{false};

 private:
  std::mutex mutex_;
  std::condition_variable released_, startedSignal_;
  bool started_ = false, release_ = false;
};

TEST(WebViewFetch, ClosingTheViewDoesNotWaitForTheHost) {
  ensureApplication();
  static HeldHttp host;  // outlives the fetch, as the program's client does
  {
    auto view = std::make_unique<WebView>(host);
    view->navigate("http://127.0.0.1:9/zelqonclient/top.htm");
    host.waitUntilStarted();
    view.reset();
  }
  EXPECT_FALSE(host.finished);  // the view went while the host was still silent
  host.release();
  QApplication::processEvents();  // the late page is dropped
}

TEST(DesktopUrlOpener, RecordsEveryAddressAndShowsOnlyWebAddresses) {
  struct Recorder : UrlOpener {
    std::vector<std::string> urls;
    bool open(const std::string& url) override {
      urls.push_back(url);
      return true;
    }
  } machine;
  std::vector<std::string> browsed;
  DesktopUrlOpener opener(machine, [&](const std::string& url) {
    browsed.push_back(url);
    return true;
  });
  const std::vector<std::string> urls{"http://127.0.0.1:18080/product/index", "https://shop.example/buy?x=1",
                                      "file:///etc/passwd", "javascript:alert(1)", "/bin/sh", "http://",
                                      "ftp://files.example/a"};
  for (const auto& url : urls) EXPECT_TRUE(opener.open(url)) << url;
  EXPECT_EQ(machine.urls, urls);
  EXPECT_THAT(browsed, ::testing::ElementsAre(urls[0], urls[1]));
}

TEST(HintTiming, ShownAtOnceWithAShortPauseBetweenNeighbours) {
  ensureApplication();
  auto& app = *static_cast<QApplication*>(QCoreApplication::instance());
  applyHintTiming(app);
  EXPECT_EQ(app.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0);
  EXPECT_EQ(app.style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 100);
}

}  // namespace
}  // namespace zq
