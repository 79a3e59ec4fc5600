#pragma once
// The system's ANSI code page (CP_ACP) <-> UTF-8, through UTF-16.
#include "platform/code_page.h"

namespace zq::win32 {

class Win32CodePage final : public CodePage {
 public:
  std::string toUtf8(std::string_view ansi) override;
  std::string fromUtf8(std::string_view utf8) override;
};

}  // namespace zq::win32
