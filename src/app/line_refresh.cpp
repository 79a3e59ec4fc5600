/*
 * Downloads the line list again through a RefreshDownload callback and replaces the session
 * catalogue only when the body is non-empty. serviceRefreshDownload builds that callback over one
 * CodePageHttp shared by every copy of the callback.
 */
#include "app/line_refresh.h"

#include <memory>

#include "service/code_page_http.h"
#include "service/endpoints.h"

namespace zq {

bool refreshLineList(AppContext& ctx, const RefreshDownload& download) {
  std::string body = download ? download(ctx.session) : std::string();
  ctx.scheduler.processMessages();
  if (body.empty()) {
    ctx.dialogs.message(ctx.texts.text("lineRefresh.failed"));
    return false;
  }
  ctx.session.lineCatalogue = IniDocument::parse(body);
  return true;
}

void onRefreshLinesItemClick(AppContext& ctx, const RefreshDownload& download, const std::function<void()>& rebuild) {
  if (refreshLineList(ctx, download) && rebuild) rebuild();
}

RefreshDownload serviceRefreshDownload(HttpClient& http, CodePage& codePage) {
  auto service = std::make_shared<CodePageHttp>(http, codePage);
  // The shared_ptr keeps the service alive with each copy of the callback. codePage is captured by
  // reference and must outlive the callback.
  return [service, &codePage](const Session& session) { return fetchLineList(*service, codePage, session); };
}

}  // namespace zq
