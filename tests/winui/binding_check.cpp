// The binding of each control kind to its native control, both ways: a model
// change shows in the control; user input reaches the model first, then the
// handler, and a handler's error ends in an error box instead of a crash.
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "check.h"
#include "support/fake_dialogs.h"
#include "platform/win32/wide_text.h"
#include "winui/native_binding.h"
#include "winui/page_text.h"
#include "winui/png_writer.h"
#include "winui/web_pane.h"

using namespace zq;

namespace {

// Each check group makes its own window of 400 by 300, and the bound controls are added to it as
// children, so that window receives their WM_COMMAND notifications.
class TestWindow : public winui::NativeWindow {
 public:
  TestWindow() { createWindow(L"ZqBindingCheck", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 400, 300}, nullptr); }
};

// What the control sends its parent when the user acts on it.
void userCommand(HWND control, int code) {
  // The low word of WPARAM carries the control's id and the high word the notification code, as a
  // real control sends them. SendMessageW runs the binder's handler before it returns, so the
  // checks that follow can read the model at once.
  SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace

CHECK_GROUP("binding: labels and buttons follow their model; clicks run the model's action at the event boundary") {
  TestWindow w;
  FakeDialogs dialogs;
  winui::NativeBinder bind(w, dialogs);
  TextControl label{"l", "未连接"};
  HWND l = w.addControl(L"STATIC", SS_LEFT, 0, 0, 100, 20);
  bind.label(label, l);
  CHECK(winui::windowText(l) == "未连接");
  label.setText("Disconnected");
  label.setVisible(false);
  CHECK(winui::windowText(l) == "Disconnected");
  // The style bit is read directly: it reflects the control's own flag whether or not the parent
  // window is shown, where IsWindowVisible would also depend on the parent.
  CHECK((GetWindowLongW(l, GWL_STYLE) & WS_VISIBLE) == 0);

  Button button{"b", "启动连接"};
  HWND b = w.addControl(L"BUTTON", BS_PUSHBUTTON, 0, 30, 100, 20);
  int clicks = 0;
  button.setAction([&] {
    ++clicks;
    // Only the second click throws, so the check below expects exactly one error text, and the
    // message must reach the dialog unchanged rather than escape SendMessageW.
    if (clicks == 2) throw std::runtime_error("'x' is not a valid integer value");
  });
  bind.button(button, b);
  button.setEnabled(false);
  CHECK(!IsWindowEnabled(b));
  // Enabled again before the clicks, so the clicks run with the model's button enabled.
  button.setEnabled(true);
  userCommand(b, BN_CLICKED);
  userCommand(b, BN_CLICKED);
  CHECK(clicks == 2);
  CHECK(dialogs.texts("error") == std::vector<std::string>{"'x' is not a valid integer value"});
}

CHECK_GROUP("binding: edit boxes feed typed text back, a model change is not taken for typing") {
  TestWindow w;
  FakeDialogs dialogs;
  winui::NativeBinder bind(w, dialogs);
  Edit edit{"acltime", "180"};
  HWND e = w.addControl(L"EDIT", ES_AUTOHSCROLL, 0, 0, 100, 20);
  int edits = 0;
  edit.setAction([&] { ++edits; });
  bind.edit(edit, e);
  CHECK(winui::windowText(e) == "180");
  // An edit control raises EN_CHANGE for a WM_SETTEXT too, so this change from the model also
  // notifies the parent; the binder must not count it as typing, which is why edits must still be
  // 0.
  edit.setText("240");
  CHECK(winui::windowText(e) == "240");
  CHECK(edits == 0);
  SetWindowTextW(e, L"30 秒");  // as the user's typing does: EN_CHANGE follows
  CHECK(edit.text() == "30 秒");
  CHECK(edits == 1);
}

CHECK_GROUP("binding: check boxes and radio groups") {
  TestWindow w;
  FakeDialogs dialogs;
  winui::NativeBinder bind(w, dialogs);
  CheckBox check{"aclcheck", "启用自动换IP"};
  HWND c = w.addControl(L"BUTTON", BS_AUTOCHECKBOX, 0, 0, 100, 20);
  bool checkedWhenRun = false;
  // The action records the model's state at the moment it runs, so the last check proves that the
  // model is updated before the handler is called.
  check.setAction([&] { checkedWhenRun = check.checked(); });
  bind.checkBox(check, c);
  check.setChecked(true);
  CHECK(SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED);
  // BM_CLICK on a BS_AUTOCHECKBOX toggles the check and then sends BN_CLICKED; from checked it
  // becomes unchecked, and the model must follow.
  SendMessageW(c, BM_CLICK, 0, 0);  // the user's click toggles the control, then notifies
  CHECK(!check.checked());
  SendMessageW(c, BM_CLICK, 0, 0);
  CHECK(check.checked() && checkedWhenRun);

  RadioButton one{"pptpRadio", "模式一"}, two{"l2tpRadio", "模式二"};
  two.setChecked(true);
  // Plain BS_RADIOBUTTON controls never change their own check, and userCommand only sends the
  // notification, so any check state read below must have been set through the binding.
  HWND r1 = w.addControl(L"BUTTON", BS_RADIOBUTTON, 0, 30, 100, 20);
  HWND r2 = w.addControl(L"BUTTON", BS_RADIOBUTTON, 0, 50, 100, 20);
  std::string order;
  // Each action appends its digit only when its own button alone is checked in the model at that
  // moment, otherwise "?"; "12" proves the group was updated before each action ran.
  one.setAction([&] { order += one.checked() && !two.checked() ? "1" : "?"; });
  two.setAction([&] { order += two.checked() && !one.checked() ? "2" : "?"; });
  // Each button is bound with the whole group, so a click on one can uncheck the others, as two,
  // checked before binding, must be after r1's click.
  bind.radio(one, {&one, &two}, r1);
  bind.radio(two, {&one, &two}, r2);
  userCommand(r1, BN_CLICKED);
  CHECK(SendMessageW(r1, BM_GETCHECK, 0, 0) == BST_CHECKED);
  CHECK(SendMessageW(r2, BM_GETCHECK, 0, 0) == BST_UNCHECKED);
  userCommand(r2, BN_CLICKED);
  CHECK_NOTE(order == "12", order);
}

CHECK_GROUP("binding: combo boxes, list boxes, status bars, window titles") {
  TestWindow w;
  FakeDialogs dialogs;
  winui::NativeBinder bind(w, dialogs);
  ComboBox languageBox{"languageBox"};
  languageBox.setItems({"简体中文", "English", "繁体中文"});
  HWND combo = w.addControl(L"COMBOBOX", CBS_DROPDOWNLIST, 0, 0, 100, 100);
  int changes = 0;
  languageBox.setAction([&] { ++changes; });
  bind.comboBox(languageBox, combo);
  CHECK(SendMessageW(combo, CB_GETCOUNT, 0, 0) == 3);
  languageBox.setItemIndex(1);
  CHECK(SendMessageW(combo, CB_GETCURSEL, 0, 0) == 1);
  CHECK(changes == 0);
  // CB_SETCURSEL does not notify the parent, so a user's choice is played in two steps: the
  // selection first, then CBN_SELCHANGE, after which the model must read index 2 and that item's
  // text.
  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  userCommand(combo, CBN_SELCHANGE);
  CHECK(languageBox.itemIndex() == 2 && languageBox.text() == "繁体中文" && changes == 1);
  // Replacing the model's items replaces the native list: its count goes from 3 to 2.
  languageBox.setItems({"F6", "F7"});
  CHECK(SendMessageW(combo, CB_GETCOUNT, 0, 0) == 2);

  ComboBox hotkey{"shortcutname", true};
  hotkey.setItems({"F6", "F7", "HOME"});
  HWND free = w.addControl(L"COMBOBOX", CBS_DROPDOWN, 0, 30, 100, 100);
  bind.comboBox(hotkey, free);
  // Neither F8 nor END is among the items: the CBS_DROPDOWN box's edit field takes free text in
  // both directions.
  hotkey.setText("F8");
  CHECK(winui::windowText(free) == "F8");
  SetWindowTextW(free, L"END");
  // Setting the text does not raise CBN_EDITCHANGE, which the box sends only for typing, so it is
  // sent by hand.
  userCommand(free, CBN_EDITCHANGE);
  CHECK(hotkey.text() == "END");

  ListBox results{"replyList"};
  HWND list = w.addControl(L"LISTBOX", LBS_NOINTEGRALHEIGHT, 0, 60, 100, 60);
  bind.listBox(results, list);
  results.add("来自 203.0.113.11 的回复: 时间=12ms");
  results.add("second");
  CHECK(SendMessageW(list, LB_GETCOUNT, 0, 0) == 2);
  // The model's clear must empty the native list too, leaving only the one row added after it.
  results.clear();
  results.add("again");
  CHECK(SendMessageW(list, LB_GETCOUNT, 0, 0) == 1);

  // Registers the common control classes, without which STATUSCLASSNAMEW cannot be created.
  InitCommonControls();
  StatusBar status{"dialStatusBar", 2};
  HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD, 0, 0, 0, 0, w.hwnd(), nullptr, nullptr, nullptr);
  // Right edges of the panels: the first ends at 200 pixels, and -1 is a status bar's value for a
  // part that reaches the window's right edge.
  bind.statusBar(status, bar, {200, -1});
  status.setPanel(1, "正在建立连接");
  wchar_t text[64] = {};
  SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
  CHECK(win32::narrow(text) == "正在建立连接");

  TextControl caption{"caption", "岚鲸动态IP官方版 v2020.5"};
  bind.windowTitle(caption, w.hwnd());
  caption.setText("ZelQon ADSL Client v2020.5");
  CHECK(winui::windowText(w.hwnd()) == "ZelQon ADSL Client v2020.5");
}

// The cases require that head, style and script contents are dropped, that paragraphs, list items
// and line breaks become CRLF, that entities are decoded, that whitespace runs collapse and are
// trimmed, and that an unclosed tag or a trailing "<" is dropped.
CHECK_GROUP("light page view: the text of a page") {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>x</title><style>p{}</style></head><body><p>A &amp; B</p><ul><li>one</li><li>two</li></ul>"
       "</body></html>",
       "A & B\r\none\r\ntwo"},
      {"<div>line<br>next</div><script>alert(1)</script>tail", "line\r\nnext\r\ntail"},
      {"  spaced \n  out  ", "spaced out"},
      {"<b>unclosed", "unclosed"},
      {"no end <", "no end"},
  };
  for (const auto& c : cases) CHECK_NOTE(winui::pageText(c.html) == c.text, winui::pageText(c.html));
}

// The order of precedence the cases require: the Content-Type header's charset, then the page's
// own meta declaration, then the system code page.
CHECK_GROUP("light page view: a page decoded by the charset it declares") {
  const std::string gbkNews = "\xD0\xC2\xCE\xC5";  // 新闻 in GBK
  const struct {
    const char* contentType;
    std::string body;
    const wchar_t* contains;
  } cases[] = {
      {"text/html; charset=GBK", "<p>" + gbkNews + "</p>", L"\u65B0\u95FB"},
      {"text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><p>" + gbkNews,
       L"\u65B0\u95FB"},
      {"", "<meta charset=\"utf-8\"><p>\xE6\x96\xB0\xE9\x97\xBB</p>", L"\u65B0\u95FB"},
      // The header wins over the page's own declaration.
      {"text/html; charset=utf-8", "<meta charset=\"gbk\">\xE6\x96\xB0\xE9\x97\xBB", L"\u65B0\u95FB"},
      {"text/html; charset=big5", "\xB7\x73\xBB\x44", L"\u65B0\u805E"},  // 新聞 in Big5
      // Nothing or an unknown name declared: the system code page, ASCII intact.
      {"text/html", "<p>plain news</p>", L"plain news"},
      {"text/html; charset=x-made-up", "<p>plain news</p>", L"plain news"},
  };
  for (const auto& c : cases) {
    const std::wstring page = winui::pageToWide(c.body, c.contentType);
    CHECK_NOTE(page.find(c.contains) != std::wstring::npos, std::string(c.contentType) + " -> " + win32::narrow(page));
  }
  CHECK(winui::codePageOfCharset("gbk") == 936 && winui::codePageOfCharset("utf-8") == CP_UTF8);
  // 0 is the value of CP_ACP, the system code page.
  CHECK(winui::codePageOfCharset("x-made-up") == 0);
  CHECK(winui::pageToWide("", "text/html; charset=gbk").empty());
}

CHECK_GROUP("screenshot encoding: a PNG with the pixels given") {
  std::vector<std::uint8_t> rgb(2 * 2 * 3, 0);
  rgb[0] = 255;  // top-left red
  // A 2 by 2 RGB image is 12 bytes. Its first scan line is a filter byte 0, then 255,0,0 for the
  // red pixel and 0,0,0: the seven bytes the last check looks for.
  const std::string png = winui::encodePng(2, 2, rgb);
  CHECK(png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0);
  // IHDR at offset 12 makes it the first chunk: 8 signature bytes, then the 4-byte length, then
  // the chunk type.
  CHECK(png.find("IHDR") == 12 && png.find("IEND") != std::string::npos);
  // Stored deflate: the raw scan lines appear as they are.
  CHECK(png.find(std::string("\0\xFF\0\0\0\0\0", 7)) != std::string::npos);
}
