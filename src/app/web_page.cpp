/*
 * Checks an address before it reaches the desktop's shell, then opens it through the platform's
 * opener. When there is no opener, or it fails or throws, the address goes to the clipboard and an
 * information box instead.
 */
#include "app/web_page.h"

#include "platform/diag_log.h"

namespace zq {

bool isWebAddress(std::string_view url) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != prefix[i]) return false;
    }
    return true;
  };
  if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) return false;
  for (unsigned char c : url)
    if (c <= 32 || c == 127) return false;
  return true;
}

bool openWebPage(AppContext& ctx, const std::string& url) {
  if (!isWebAddress(url)) {
    logWarn("web page: \"" + url + "\" is not an http or https address; not opened");
    return false;
  }
  if (ctx.platform.urlOpener &&
      guardStepOr("opening a web page", false, [&] { return ctx.platform.urlOpener->open(url); }))
    return true;
  logWarn("web page: the desktop's shell did not open " + url + "; the address is given to copy");
  if (!ctx.platform.clipboard || !ctx.platform.clipboard->setText(url))
    logWarn("web page: the address could not be put on the clipboard");
  ctx.dialogs.information(ctx.texts.text("web.addressToCopy", {url}));
  return false;
}

}  // namespace zq
