#include "ui/qt_dialogs.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QMessageBox>

namespace zq {
namespace {


int show(QMessageBox::Icon icon, const std::string& caption, const std::string& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
  QMessageBox box(icon, q(caption), q(text), buttons, QApplication::activeWindow());
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box.exec();
}

}  // namespace

void QtDialogs::warning(const std::string& text) { show(QMessageBox::Warning, title(), text); }
void QtDialogs::information(const std::string& text) { show(QMessageBox::Information, title(), text); }
void QtDialogs::message(const std::string& text) { show(QMessageBox::NoIcon, title(), text); }

bool QtDialogs::question(const std::string& text) {
  return show(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::error(const std::string& text) { show(QMessageBox::Critical, title(), text); }

void QtDialogs::messageWithCaption(const std::string& text, const std::string& caption) {
  show(QMessageBox::NoIcon, caption, text);
}

}  // namespace zq
