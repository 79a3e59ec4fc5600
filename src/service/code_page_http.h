#pragma once
// The service speaks the system's ANSI code page: form values go out as bytes of
// that code page and every reply body comes back converted to the program's
// UTF-8, once, before any caller compares or shows it. Wraps whichever HTTP
// backend the program uses, so none of them needs to know about code pages.
#include "platform/code_page.h"
#include "platform/http.h"

namespace zq {

class CodePageHttp : public HttpClient {
 public:
  CodePageHttp(HttpClient& raw, CodePage& codePage) : raw_(raw), codePage_(codePage) {}
  HttpResponse send(const HttpRequest& request) override;

 private:
  HttpClient& raw_;
  CodePage& codePage_;
};

}  // namespace zq
