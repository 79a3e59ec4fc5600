/*
 * Records each address in the simulated machine, then passes it to the browser callback only when
 * it parses as an http or https address with a host.
 */
#include "ui/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/diag_log.h"

namespace zq {

DesktopUrlOpener::DesktopUrlOpener(UrlOpener& machine, BrowserOpen openInBrowser)
    : machine_(machine), openInBrowser_(std::move(openInBrowser)) {
  if (!openInBrowser_) {
    openInBrowser_ = [](const std::string& url) {
      return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    };
  }
}

bool DesktopUrlOpener::isWebAddress(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !parsed.host().isEmpty();
}

bool DesktopUrlOpener::open(const std::string& url) {
  // The machine records first, whatever the address is. Its result is what open returns, and a
  // browser failure is only logged.
  const bool recorded = machine_.open(url);
  if (!isWebAddress(url)) {
    logWarn("not opened in the browser (not a web address): " + url);
    return recorded;
  }
  if (!openInBrowser_(url)) logWarn("the browser could not be started for " + url);
  return recorded;
}

}  // namespace zq
