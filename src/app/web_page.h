#pragma once
// Opening a web page for the user: the shop, the customer-service page, the
// update download. The client runs as administrator; the platform's opener
// hands the address to the desktop's shell, which starts the browser with the
// user's own rights. When it cannot (no shell running), the page is not
// opened at all: the user gets the address on the clipboard and in a box.
#include <string>
#include <string_view>

#include "core/app_context.h"

namespace zq {

// True for an http:// or https:// address without blanks or control characters.
// Some addresses come from the network: nothing else is handed to the shell.
bool isWebAddress(std::string_view url);

// Opens `url`; false when it is no web address (nothing shown, logged) or
// when the shell could not open it (the address is then given to copy).
bool openWebPage(AppContext& ctx, const std::string& url);

}  // namespace zq
