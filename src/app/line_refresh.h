#pragma once
// Refresh of the line list (menu linesMenu -> refreshLinesItem "刷新线路").
#include <functional>
#include <string>

#include "core/app_context.h"

namespace zq {

// Fetches the refresh address; the body text, "" on failure.
using RefreshDownload = std::function<std::string(const Session&)>;

// Downloads the list again. A non-empty body replaces `lineCatalogue` and gives
// true; an empty one shows the failure message and keeps the old catalogue.
bool refreshLineList(AppContext& ctx, const RefreshDownload& download);

// The menu handler: the refresh, then `rebuild` (area lists, frame bar, the
// current area's lines) when the catalogue was replaced.
void onRefreshLinesItemClick(AppContext& ctx, const RefreshDownload& download, const std::function<void()>& rebuild);

// The download over the service's refresh endpoint; the service speaks `codePage`.
RefreshDownload serviceRefreshDownload(HttpClient& http, CodePage& codePage);

}  // namespace zq
