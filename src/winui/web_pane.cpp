/*
 * Shows a web page as plain text in a read-only edit control. navigate clears the box and, for
 * http and https URLs, fetches on a detached thread. The thread decodes the body through
 * pageToWide, reduces it with pageText and posts the text to the UI thread. A shared generation
 * counter, bumped by each navigate and by the destructor, lets stale fetches drop their result.
 */
#include "winui/web_pane.h"

#include <thread>

#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"
#include "service/page_charset.h"
#include "service/page_fetch.h"
#include "winui/native_window.h"
#include "winui/page_text.h"

namespace zq::winui {

UINT codePageOfCharset(std::string_view charset) {
  struct Known {
    const char* name;
    UINT codePage;
  };
  static constexpr Known kKnown[] = {
      {"utf-8", CP_UTF8},       {"utf8", CP_UTF8},           {"gbk", 936},           {"gb2312", 936},
      {"x-gbk", 936},           {"cp936", 936},              {"windows-936", 936},   {"gb18030", 54936},
      {"big5", 950},            {"big5-hkscs", 950},         {"cp950", 950},         {"shift_jis", 932},
      {"shift-jis", 932},       {"euc-jp", 51932},           {"euc-kr", 949},        {"iso-8859-1", 28591},
      {"latin1", 28591},        {"us-ascii", 20127},         {"windows-1252", 1252}, {"iso-2022-jp", 50220},
      {"windows-1251", 1251},   {"koi8-r", 20866},           {"utf-16le", 1200},     {"utf-16be", 1201}};
  // Exact, case-sensitive match, so "UTF-8" gives 0 here and pageToWide then uses the system code
  // page.
  for (const Known& k : kKnown)
    if (charset == k.name) return k.codePage;
  return 0;
}

std::wstring pageToWide(const std::string& body, const std::string& contentType) {
  if (body.empty()) return {};
  const std::string charset = declaredCharset(contentType, body);
  UINT codePage = charset.empty() ? 0 : codePageOfCharset(charset);
  // UTF-16 bodies need no conversion table; an undeclared or unknown charset
  // means the system code page.
  if (codePage == 1200 || codePage == 1201) codePage = 0;
  // IsValidCodePage rejects a listed charset whose code page is not installed.
  if (codePage == 0 || !IsValidCodePage(codePage)) codePage = CP_ACP;
  // Two calls: the first sizes the output and the second fills it. A body that cannot be converted
  // gives an empty string.
  const int n = MultiByteToWideChar(codePage, 0, body.data(), static_cast<int>(body.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, body.data(), static_cast<int>(body.size()), out.data(), n);
  return out;
}

WebPane::WebPane(HWND parent, int x, int y, int w, int h, HttpClient& http, Scheduler& ui) : http_(http), ui_(ui) {
  box_ = CreateWindowExW(0, L"EDIT", L"",
                         WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, NativeWindow::scale(x), NativeWindow::scale(y),
                         NativeWindow::scale(w), NativeWindow::scale(h),
                         parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(box_, WM_SETFONT, reinterpret_cast<WPARAM>(NativeWindow::normalFont()), FALSE);
}

// Fetches still in flight see the changed counter and discard their text.
WebPane::~WebPane() { ++*generation_; }

void WebPane::navigate(const std::string& url) {
  url_ = url;
  SetWindowTextW(box_, L"");
  // Bumped before the scheme check, so even a non-web URL cancels an earlier fetch. Navigating to
  // A sets generation 1 and then to B sets 2; A's thread finds 2 and drops its page.
  const std::uint64_t generation = ++*generation_;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
  // The thread shares ownership of the counter, so its check still works after the pane is gone.
  auto current = generation_;
  HttpClient* http = &http_;
  Scheduler* ui = &ui_;
  HWND box = box_;
  std::thread([current, generation, http, ui, box, url] {
    const HttpResponse response = fetchPage(*http, url);
    if (*current != generation || !response.ok) return;
    // Decoded by the charset the page declares (else the system code page),
    // then reduced to its readable text.
    std::string text = pageText(win32::narrow(pageToWide(response.body, response.contentType)));
    // Handed to the user-interface thread; dropped when the view has gone or a
    // later navigation replaced this one.
    ui->post([current, generation, box, text = std::move(text)] {
      if (*current != generation || !IsWindow(box)) return;
      SetWindowTextW(box, win32::widen(text).c_str());
    });
  }).detach();
}

}  // namespace zq::winui
