#pragma once
// Message boxes as QMessageBox: the application title (in the current language)
// as caption, parented to the active window so they stay above a window that
// stays on top.
#include <functional>
#include <string>

#include "core/dialogs.h"

namespace zq {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(std::function<std::string()> title) : title_(std::move(title)) {}

  void warning(const std::string& text) override;
  void information(const std::string& text) override;
  void message(const std::string& text) override;
  bool question(const std::string& text) override;
  void error(const std::string& text) override;
  void messageWithCaption(const std::string& text, const std::string& caption) override;

 private:
  std::string title() const { return title_ ? title_() : std::string(); }
  std::function<std::string()> title_;
};

}  // namespace zq
