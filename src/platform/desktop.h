#pragma once
// Small desktop services: clipboard and opening an address with the default handler.
#include <string>

namespace zq {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual bool setText(const std::string& utf8) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens with the system's default handler, shown normally.
  virtual bool open(const std::string& url) = 0;
};

}  // namespace zq
