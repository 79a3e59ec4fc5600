#include "ui/web_view.h"

#include "service/page_charset.h"
#include "service/page_fetch.h"

#include <QApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <mutex>
#include <thread>
#include <vector>

#ifdef ZQ_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace zq {
namespace {

// Images and style sheets are not fetched: the light view shows text and layout.
class PageBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Fetches still running when their view goes. Closing a window never waits for
// a page host that does not answer: the fetch ends by its own time-out, its page
// is dropped, and the thread is joined when the program ends.
class LateFetches {
 public:
  static LateFetches& instance() {
    static LateFetches fetches;
    return fetches;
  }
  void adopt(std::vector<std::thread>& threads) {
    std::lock_guard lock(mutex_);
    for (std::thread& t : threads)
      if (t.joinable()) threads_.push_back(std::move(t));
    threads.clear();
  }
  ~LateFetches() {
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

bool isWebUrl(const QUrl& url) {
  return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

}  // namespace

struct WebView::Impl {
  HttpClient& http;
  CodePage* pageCodePage = nullptr;
  PageBrowser* browser = nullptr;
#ifdef ZQ_HAVE_WEBENGINE
  QWebEngineView* engine = nullptr;
#endif
  std::uint64_t generation = 0;
  std::vector<std::thread> fetches;
  Impl(HttpClient& h, CodePage* c) : http(h), pageCodePage(c) {}
};

WebView::WebView(HttpClient& http, QWidget* parent, CodePage* pageCodePage)
    : QWidget(parent), impl_(std::make_unique<Impl>(http, pageCodePage)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
#ifdef ZQ_HAVE_WEBENGINE
  impl_->engine = new QWebEngineView(this);
  layout->addWidget(impl_->engine);
  connect(impl_->engine, &QWebEngineView::loadFinished, this, &WebView::loaded);
#else
  impl_->browser = new PageBrowser(this);
  impl_->browser->setOpenLinks(false);
  impl_->browser->setOpenExternalLinks(false);
  impl_->browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  impl_->browser->setFrameShape(QFrame::NoFrame);
  layout->addWidget(impl_->browser);
  connect(impl_->browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = QUrl(QString::fromStdString(url_)).resolved(link);
    if (isWebUrl(target)) navigate(target.toString().toStdString());
  });
#endif
  // The page takes the focus for the view, so the view has its place in a window's tab order.
#ifdef ZQ_HAVE_WEBENGINE
  QWidget* page = impl_->engine;
#else
  QWidget* page = impl_->browser;
#endif
  setFocusPolicy(page->focusPolicy());
  setFocusProxy(page);
}

WebView::~WebView() { LateFetches::instance().adopt(impl_->fetches); }

QString WebView::pageText(const HttpResponse& response, CodePage* pageCodePage) {
  const std::string charset = declaredCharset(response.contentType, response.body);
  if (isUtf8Charset(charset) || (charset.empty() && !pageCodePage))
    return QString::fromUtf8(response.body.data(), qsizetype(response.body.size()));
  if (!charset.empty()) {
    QStringDecoder decoder(charset.c_str());
    if (decoder.isValid()) return decoder.decode(QByteArrayView(response.body.data(), qsizetype(response.body.size())));
    if (!pageCodePage) return QString::fromUtf8(response.body.data(), qsizetype(response.body.size()));
  }
  const std::string text = pageCodePage->toUtf8(response.body);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString WebView::shownText() const { return impl_->browser ? impl_->browser->toPlainText() : QString(); }

void WebView::navigate(const std::string& url) {
  url_ = url;
#ifdef ZQ_HAVE_WEBENGINE
  impl_->engine->load(QUrl(QString::fromStdString(url)));
#else
  impl_->browser->clear();
  if (!isWebUrl(QUrl(QString::fromStdString(url)))) {
    emit loaded(false);
    return;
  }
  const std::uint64_t generation = ++impl_->generation;
  QPointer<WebView> self(this);
  HttpClient* http = &impl_->http;
  impl_->fetches.emplace_back([self, http, url, generation] {
    const HttpResponse response = fetchPage(*http, url);
    // Handed to the user-interface thread; dropped when the view has gone or
    // a later navigation replaced this one.
    QMetaObject::invokeMethod(
        qApp,
        [self, generation, response] {
          if (!self || generation != self->impl_->generation) return;
          if (response.ok) {
            self->impl_->browser->setHtml(pageText(response, self->impl_->pageCodePage));
          }
          emit self->loaded(response.ok);
        },
        Qt::QueuedConnection);
  });
#endif
}

}  // namespace zq
