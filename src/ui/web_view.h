#pragma once
// An embedded web view. With Qt WebEngine available at build time it is a real
// browser view; otherwise a light HTML view (QTextBrowser) that fetches the page
// through the HttpClient seam on a worker thread. A page that cannot be loaded
// leaves the view empty: no box, no error text. The light view reads a page in
// the charset it declares, else in the system code page `pageCodePage` (UTF-8
// when none is given).
#include <QWidget>
#include <memory>
#include <string>

#include "platform/code_page.h"
#include "platform/http.h"

namespace zq {

class WebView : public QWidget {
  Q_OBJECT
 public:
  // `http` and `pageCodePage` outlive every view: a fetch may outlast its view.
  WebView(HttpClient& http, QWidget* parent = nullptr, CodePage* pageCodePage = nullptr);
  ~WebView() override;

  void navigate(const std::string& url);
  const std::string& url() const { return url_; }
  // The plain text shown (the light view only; empty with WebEngine).
  QString shownText() const;
  // A fetched page as text: its declared charset, else the code page.
  static QString pageText(const HttpResponse& response, CodePage* pageCodePage);

 signals:
  // The page finished loading (ok false: it could not be loaded).
  void loaded(bool ok);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string url_;
};

}  // namespace zq
