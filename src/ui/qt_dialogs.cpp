/*
 * Shows the client's message boxes through QMessageBox: each Dialogs call builds a box with the
 * kind's icon and buttons, always on top, parented to the active window, and runs it modally with
 * the title function's text as caption.
 */
#include "ui/qt_dialogs.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QMessageBox>

namespace zq {
namespace {

int showModal(MessageKind kind, const std::string& caption, const std::string& text) {
  // With no active window the parent is null, and exec() blocks until the box closes.
  return makeMessageBox(kind, caption, text, QApplication::activeWindow())->exec();
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(MessageKind kind, const std::string& caption, const std::string& text,
                                            QWidget* parent) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Message: icon = QMessageBox::NoIcon; break;
    case MessageKind::Question: icon = QMessageBox::Question; break;
    case MessageKind::Error: icon = QMessageBox::Critical; break;
  }
  // For example, an error gets the critical icon and a single OK button, while a question gets Yes
  // and No.
  const QMessageBox::StandardButtons buttons =
      kind == MessageKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  auto box = std::make_unique<QMessageBox>(icon, q(caption), q(text), buttons, parent);
  box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box;
}

void QtDialogs::warning(const std::string& text) { showModal(MessageKind::Warning, title(), text); }
void QtDialogs::information(const std::string& text) { showModal(MessageKind::Information, title(), text); }
void QtDialogs::message(const std::string& text) { showModal(MessageKind::Message, title(), text); }

bool QtDialogs::question(const std::string& text) {
  // Any result other than Yes, including a closed box, counts as false.
  return showModal(MessageKind::Question, title(), text) == QMessageBox::Yes;
}

void QtDialogs::error(const std::string& text) { showModal(MessageKind::Error, title(), text); }

void QtDialogs::messageWithCaption(const std::string& text, const std::string& caption) {
  showModal(MessageKind::Message, caption, text);
}

}  // namespace zq
