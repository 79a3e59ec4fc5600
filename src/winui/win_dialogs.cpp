/*
 * Each public call becomes one show call with its own icon and buttons, using the title callback's
 * text as caption. show owns the box by the active window and keeps it topmost and in the
 * foreground. When unattended, show logs the text and answers at once instead.
 */
#include "winui/win_dialogs.h"

#include <windows.h>

#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"

namespace zq::winui {

int WinDialogs::show(const std::string& text, const std::string& caption, unsigned type) {
  if (unattended_) {
    logInfo("message box (answered unattended): " + text);
    // Of the types passed here, only question's MB_YESNO has this bit, so question then returns
    // false.
    return (type & MB_YESNO) ? IDNO : IDOK;
  }
  return MessageBoxW(GetActiveWindow(), win32::widen(text).c_str(), win32::widen(caption).c_str(),
                     type | MB_TOPMOST | MB_SETFOREGROUND);
}

void WinDialogs::warning(const std::string& text) { show(text, title(), MB_OK | MB_ICONWARNING); }
void WinDialogs::information(const std::string& text) { show(text, title(), MB_OK | MB_ICONINFORMATION); }
void WinDialogs::message(const std::string& text) { show(text, title(), MB_OK); }
bool WinDialogs::question(const std::string& text) {
  return show(text, title(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
void WinDialogs::error(const std::string& text) { show(text, title(), MB_OK | MB_ICONERROR); }
void WinDialogs::messageWithCaption(const std::string& text, const std::string& caption) {
  show(text, caption, MB_OK);
}

}  // namespace zq::winui
