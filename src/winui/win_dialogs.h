#pragma once
// Message boxes as MessageBoxW: the application title (in the current language)
// as caption, owned by the active window and kept on top of it.
#include <functional>
#include <string>

#include "core/dialogs.h"

namespace zq::winui {

class WinDialogs : public Dialogs {
 public:
  explicit WinDialogs(std::function<std::string()> title) : title_(std::move(title)) {}

  void warning(const std::string& text) override;
  void information(const std::string& text) override;
  void message(const std::string& text) override;
  bool question(const std::string& text) override;
  void error(const std::string& text) override;
  void messageWithCaption(const std::string& text, const std::string& caption) override;

  // Test aid: answer every box at once (OK, and "No" to questions) and log it.
  void setUnattended(bool on) { unattended_ = on; }

 private:
  int show(const std::string& text, const std::string& caption, unsigned type);
  std::string title() const { return title_ ? title_() : std::string(); }
  std::function<std::string()> title_;
  bool unattended_ = false;
};

}  // namespace zq::winui
