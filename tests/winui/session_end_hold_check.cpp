// The end of the user's session held up with a reason while the client has
// network changes to undo: Windows ends a program without a visible window
// (the client in the tray) a few seconds into the end unless it gave its
// reason before the end began. Raised at the first recorded change, gone once
// nothing is left to undo. Wine 8 answers ShutdownBlockReasonCreate with
// ERROR_CALL_NOT_IMPLEMENTED and has no ShutdownBlockReasonQuery (calling it
// aborts): there the check reads the reason the window asked for.
#include <windows.h>

#include <string>

#include "app/program.h"
#include "check.h"
#include "core/languages.h"
#include "platform/win32/wide_text.h"
#include "window_survey.h"
#include "winui/main_view.h"

using namespace zq;

namespace {

// The reason Windows holds for the window; "" when none.
std::wstring reasonWindowsHolds(HWND window) {
  DWORD size = 0;
  if (!ShutdownBlockReasonQuery(window, nullptr, &size) || size == 0) return {};
  std::wstring text(size, L'\0');
  if (!ShutdownBlockReasonQuery(window, text.data(), &size)) return {};
  text.resize(size > 0 && text[size - 1] == L'\0' ? size - 1 : size);
  return text;
}

}  // namespace

CHECK_GROUP("session end: the reason stands while a network change is recorded") {
  wincheck::WindowSurvey survey;
  winui::MainView& view = survey.mainView();
  NetworkChanges& changes = survey.program().network.changes;
  survey.setLanguage(boxIndexOf(Language::Simplified));
  const std::wstring expected = win32::widen("正在恢复网络设置");
  const bool windowsAnswers = !wincheck::underWine();
  auto held = [&] { return windowsAnswers ? reasonWindowsHolds(view.hwnd()) : view.sessionEndReason(); };

  CHECK_NOTE(held().empty(), "held up before any change: " + win32::narrow(held()));
  // A dial-up connection recorded before its dial starts: the first change.
  const char* entry = "ZqSessionEndCheck";
  CHECK(changes.dialUpStarting(entry));
  CHECK_NOTE(held() == expected, "while recorded: [" + win32::narrow(held()) + "]");
  changes.dialUpHungUp(entry);
  CHECK_NOTE(held().empty(), "after the release: [" + win32::narrow(held()) + "]");
  CHECK(changes.journal().empty());
}
