#pragma once
// Small seams that record what the program hands them, shared by every suite
// (message boxes and the tray icon are in fake_dialogs.h and fake_tray.h).
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/char_mapping.h"
#include "platform/desktop.h"

namespace zq {

// Marks converted texts with a prefix, so tests can tell Traditional output
// apart; with an empty prefix texts pass unchanged.
class MarkingCharMapping : public CharMapping {
 public:
  explicit MarkingCharMapping(std::string mark = "[T]") : mark_(std::move(mark)) {}
  std::optional<std::string> toTraditional(const std::string& s) override { return mark_ + s; }

 private:
  std::string mark_;
};

class RecordingClipboard : public Clipboard {
 public:
  std::string text;
  bool setText(const std::string& t) override { text = t; return true; }
};

class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& url) override { opened.push_back(url); return true; }
  std::vector<std::string> opened;
};

}  // namespace zq
