#pragma once
// Message boxes as QMessageBox: the application title (in the current language)
// as caption, parented to the active window so they stay above a window that
// stays on top.
#include <functional>
#include <memory>
#include <string>

#include "core/dialogs.h"

class QMessageBox;
class QWidget;

namespace zq {

enum class MessageKind { Warning, Information, Message, Question, Error };

// The box as the client shows it, not yet shown: the caption, the text, the
// kind's icon and buttons (Yes and No for a question, else OK).
std::unique_ptr<QMessageBox> makeMessageBox(MessageKind kind, const std::string& caption, const std::string& text,
                                            QWidget* parent);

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
