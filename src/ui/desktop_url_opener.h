#pragma once
// Opening an address on the Linux desktop: recorded in the simulated machine as
// Windows would open it, and shown in the user's real browser. Only web
// addresses (http, https) reach the browser: an address from the service must
// never start a local program or open a local file.
#include <functional>
#include <string>

#include "platform/desktop.h"

namespace zq {

class DesktopUrlOpener : public UrlOpener {
 public:
  using BrowserOpen = std::function<bool(const std::string& url)>;
  // `openInBrowser` defaults to the desktop's default browser.
  explicit DesktopUrlOpener(UrlOpener& machine, BrowserOpen openInBrowser = {});
  bool open(const std::string& url) override;

  // True for an absolute http or https address with a host.
  static bool isWebAddress(const std::string& url);

 private:
  UrlOpener& machine_;
  BrowserOpen openInBrowser_;
};

}  // namespace zq
