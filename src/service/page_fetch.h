#pragma once
// Fetching a page an embedded view shows (the login banner, the top page, the
// news): a GET that follows redirects and gives up after 10 s without data.
#include <string>

#include "platform/http.h"

namespace zq {

// Never throws: a failure, a throw of the client included, gives ok == false
// and is written to the log with the address.
HttpResponse fetchPage(HttpClient& http, const std::string& url);

}  // namespace zq
