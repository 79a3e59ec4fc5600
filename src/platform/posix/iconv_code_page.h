#pragma once
// A code page converted with iconv, named as iconv knows it ("GBK", "CP936",
// "CP1252", "UTF-8").
#include <mutex>
#include <string>

#include "platform/code_page.h"

namespace zq {

class IconvCodePage : public CodePage {
 public:
  // Throws std::runtime_error when iconv does not know `charset`.
  explicit IconvCodePage(std::string charset);
  ~IconvCodePage() override;
  IconvCodePage(const IconvCodePage&) = delete;
  IconvCodePage& operator=(const IconvCodePage&) = delete;

  std::string toUtf8(std::string_view ansi) override;
  std::string fromUtf8(std::string_view utf8) override;

  const std::string& charset() const { return charset_; }

 private:
  std::string charset_;
  std::mutex mutex_;  // an iconv descriptor keeps state: one conversion at a time
  void* toUtf8_;
  void* fromUtf8_;
};

// The iconv name of a Windows code page number ("CP936"; 65001 is "UTF-8").
std::string iconvNameOfCodePage(int codePage);

}  // namespace zq
