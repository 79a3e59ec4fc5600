// The windows from the keyboard and to a screen reader: the tab order of the
// login and main windows read as a screen reader names the controls (an edit
// or a box by the label just before it), each group of radio buttons one tab
// stop with the arrow keys moving inside it, Enter pressing the default button
// of the small windows, and the redial interval box's grey placeholder.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.h"
#include "core/languages.h"
#include "controls/login_controls.h"
#include "controls/main_controls.h"
#include "controls/main_option_rows.h"
#include "platform/win32/wide_text.h"
#include "window_survey.h"
#include "winui/native_window.h"

using namespace zq;

namespace {

std::string windowTextOf(HWND w) {
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return win32::narrow(text);
}

bool isClass(HWND w, const wchar_t* cls) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return lstrcmpiW(name, cls) == 0;
}

// What a screen reader names the control by: its own text, or for an edit or
// a combo box the text of the label placed just before it.
std::string spokenName(HWND control) {
  if (!isClass(control, L"Edit") && !isClass(control, L"ComboBox")) return windowTextOf(control);
  HWND before = GetWindow(control, GW_HWNDPREV);
  return before && isClass(before, L"Static") ? windowTextOf(before) : std::string();
}

// The controls Tab visits, from the first one on.
std::vector<HWND> tabOrder(HWND window) {
  std::vector<HWND> order;
  HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  for (HWND c = first; c && order.size() < 200;) {
    order.push_back(c);
    c = GetNextDlgTabItem(window, c, FALSE);
    if (c == first) break;
  }
  return order;
}

std::string spokenOrder(const std::vector<HWND>& order) {
  std::string out;
  for (HWND c : order) {
    out += '[';
    out += spokenName(c);
    out += "] ";
  }
  return out;
}

// Whether `names` come in the tab order in this order (others may stand between them).
bool inThisOrder(const std::vector<HWND>& order, const std::vector<std::string>& names) {
  std::size_t at = 0;
  for (const std::string& name : names) {
    while (at < order.size() && spokenName(order[at]) != name) ++at;
    if (at == order.size()) return false;
    ++at;
  }
  return true;
}

LRESULT pressKey(HWND window, HWND focus, WPARAM key) {
  SetFocus(focus);
  MSG msg{focus, WM_KEYDOWN, key, 0, 0, {0, 0}};
  return IsDialogMessageW(window, &msg);
}

bool isRadio(HWND w) {
  const LONG type = GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK;
  return isClass(w, L"Button") && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool startsGroup(HWND w) { return w && (GetWindowLongW(w, GWL_STYLE) & WS_GROUP) != 0; }

// The runs of radio buttons that follow each other among the window's controls.
std::vector<std::vector<HWND>> radioGroups(HWND window) {
  std::vector<std::vector<HWND>> groups;
  bool inRun = false;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!isRadio(c)) {
      inRun = false;
      continue;
    }
    if (!inRun) groups.emplace_back();
    groups.back().push_back(c);
    inRun = true;
  }
  return groups;
}

// A group of radios is one stop for Tab, and the arrow keys move inside it:
// WS_GROUP on its first radio and on the control after its last, one radio a
// tab stop: the checked one.
void checkRadioGroups(const std::string& name, HWND window, const std::vector<HWND>& order) {
  const std::vector<std::vector<HWND>> groups = radioGroups(window);
  CHECK_NOTE(!groups.empty(), name + ": no radio buttons");
  for (const std::vector<HWND>& group : groups) {
    const std::string what = name + " [" + windowTextOf(group.front()) + "...]";
    CHECK_NOTE(startsGroup(group.front()), what + ": the first radio has no WS_GROUP");
    CHECK_NOTE(startsGroup(GetWindow(group.back(), GW_HWNDNEXT)),
               what + ": the control after the radios has no WS_GROUP");
    std::vector<HWND> stops;
    for (HWND c : order)
      if (std::find(group.begin(), group.end(), c) != group.end()) stops.push_back(c);
    CHECK_NOTE(stops.size() == 1, what + ": " + std::to_string(stops.size()) + " tab stops; " + spokenOrder(order));
    // Tab enters at the checked radio.
    for (HWND radio : group)
      if (SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED)
        CHECK_NOTE(stops.size() == 1 && stops[0] == radio,
                   what + ": the tab stop is not the checked radio " + windowTextOf(radio));
    // Down from the last radio comes back to the first, Up from the first goes to the last.
    pressKey(window, group.back(), VK_DOWN);
    CHECK_NOTE(GetFocus() == group.front(), what + ": Down from the last went to [" + windowTextOf(GetFocus()) + "]");
    pressKey(window, group.front(), VK_UP);
    CHECK_NOTE(GetFocus() == group.back(), what + ": Up from the first went to [" + windowTextOf(GetFocus()) + "]");
  }
}

}  // namespace

CHECK_GROUP("keyboard: tab order and screen-reader names of the login and main windows, radio groups, Enter") {
  wincheck::WindowSurvey survey;
  survey.setLanguage(boxIndexOf(Language::English));
  const LoginControls& login = survey.loginControls();
  MainControls& main = survey.mainControls();
  // Tab passes over disabled controls: the disconnect button takes part as it does while connected.
  main.disconnectButton.setEnabled(true);
  int visited = 0;
  survey.visitAll([&](const std::string& name, HWND window) {
    const std::vector<HWND> order = tabOrder(window);
    if (name == "login") {
      ++visited;
      // User, password, remember, language, log in: the first five stops, each edit named by its label.
      const std::vector<std::string> expected = {login.userNameLabel.text(), login.passwordLabel.text(),
                                                 login.rememberPasswordCheck.text(), login.languageLabel.text(),
                                                 login.loginButton.text()};
      std::vector<std::string> firstFive;
      for (std::size_t i = 0; i < order.size() && i < 5; ++i) firstFive.push_back(spokenName(order[i]));
      CHECK_NOTE(firstFive == expected, spokenOrder(order));
    } else if (name == "main") {
      ++visited;
      // Area, line, mode (its checked radio), connect, disconnect, options.
      const std::vector<std::string> expected = {
          main.areaBar.titles().empty() ? std::string("?") : main.areaBar.titles()[0].caption,
          main.lineBoxLabel.text(), main.l2tpRadio.checked() ? main.l2tpRadio.text() : main.pptpRadio.text(),
          main.connectButton.text(), main.disconnectButton.text(),
          main.autoChangeCheck.text(), main.autoChangeIntervalLabel.text(), main.redialCheck.text(),
          main.redialIntervalLabel.text(), main.localLockCheck.text()};
      CHECK_NOTE(!order.empty() && spokenName(order[0]) == expected[0], spokenOrder(order));
      CHECK_NOTE(inThisOrder(order, expected), spokenOrder(order));
      // The redial interval box shows a grey 30 while it is empty.
      HWND redial = nullptr;
      for (HWND c : order)
        if (isClass(c, L"Edit") && spokenName(c) == main.redialIntervalLabel.text()) redial = c;
      wchar_t cue[16] = {};
      CHECK_NOTE(redial && SendMessageW(redial, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), 16) == TRUE &&
                     std::wstring(cue) == L"30",
                 win32::narrow(cue));
    } else if (name == "password") {
      ++visited;
      for (HWND c : order)
        if (isClass(c, L"Edit")) CHECK_NOTE(!spokenName(c).empty(), "an edit of the password window has no label");
      // Enter in a box presses OK: the empty form answers with its warning.
      const std::size_t before = survey.logicBoxes();
      pressKey(window, order.empty() ? window : order[0], VK_RETURN);
      CHECK_NOTE(survey.logicBoxes() == before + 1, "Enter in the change-password window");
    }
    if (name == "main" || name == "advanced") checkRadioGroups(name, window, order);
    if (name == "password" || name == "advanced" || name == "update" || name == "login") {
      // Enter presses the window's default button: the window names it.
      const LRESULT def = SendMessageW(window, DM_GETDEFID, 0, 0);
      HWND button = HIWORD(def) == DC_HASDEFID ? GetDlgItem(window, LOWORD(def)) : nullptr;
      CHECK_NOTE(button && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON,
                 name + ": no default button");
    }
  });
  CHECK(visited == 3);
}

namespace {

RECT windowRectOf(HWND w) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(w, &r);
  return r;
}

// The group box that frames the control captioned `caption`.
HWND groupAround(HWND window, const std::string& caption) {
  HWND control = nullptr;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (windowTextOf(c) == caption) control = c;
  if (!control) return nullptr;
  const RECT inner = windowRectOf(control);
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const RECT r = windowRectOf(c);
    if (isClass(c, L"Button") && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
        r.left <= inner.left && r.top <= inner.top && r.right >= inner.right && r.bottom >= inner.bottom)
      return c;
  }
  return nullptr;
}

}  // namespace

CHECK_GROUP("layout: the option group as designed in Chinese, one line taller where the last option wraps") {
  wincheck::WindowSurvey survey;
  MainControls& main = survey.mainControls();
  int heights[3] = {0, 0, 0};  // Chinese, English, Chinese again
  const int boxIndexes[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    survey.setLanguage(boxIndexes[i]);
    survey.settle();
    HWND group = groupAround(survey.mainWindow(), main.localLockCheck.text());
    CHECK_NOTE(group != nullptr, "no group box around " + main.localLockCheck.text());
    if (group) heights[i] = windowRectOf(group).bottom - windowRectOf(group).top;
  }
  // As the option rows make it in layout pixels, scaled on this screen; English wraps the local-network option.
  const int designed = MainOptionLayout(optionRowShapes(mainOptionRows())).group().height;
  CHECK_NOTE(std::abs(heights[0] - winui::NativeWindow::scale(designed)) <= 1, "Chinese: " + std::to_string(heights[0]));
  CHECK_NOTE(heights[1] > heights[0], "English: " + std::to_string(heights[1]));
  CHECK_NOTE(heights[2] == heights[0], "Chinese again: " + std::to_string(heights[2]));
}

namespace {

HWND childCaptioned(HWND window, const std::string& caption) {
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (windowTextOf(c) == caption) return c;
  return nullptr;
}

}  // namespace

CHECK_GROUP("layout: an option wrapped in the middle of the group moves only the options below it") {
  wincheck::WindowSurvey survey;
  MainControls& main = survey.mainControls();
  survey.setLanguage(0);
  survey.settle();
  HWND window = survey.mainWindow();
  HWND above = childCaptioned(window, main.hotkeyCheck.text());
  HWND wrapped = childCaptioned(window, main.cleanBrowserCheck.text());
  HWND below = childCaptioned(window, main.redialCheck.text());
  HWND last = childCaptioned(window, main.localLockCheck.text());
  HWND group = groupAround(window, main.localLockCheck.text());
  CHECK(above && wrapped && below && last && group);
  if (!(above && wrapped && below && last && group)) return;
  auto top = [](HWND w) { return static_cast<int>(windowRectOf(w).top); };
  auto bottom = [](HWND w) { return static_cast<int>(windowRectOf(w).bottom); };
  // Layout pixels are scaled and rounded one by one: a pixel either way.
  auto closeTo = [](int a, int b) { return std::abs(a - b) <= 1; };
  const int aboveTop = top(above), wrappedTop = top(wrapped), wrappedBottom = bottom(wrapped);
  const int belowTop = top(below), lastTop = top(last), groupBottom = bottom(group);
  const std::string caption = main.cleanBrowserCheck.text();

  main.cleanBrowserCheck.setText(caption + caption + caption + caption);
  survey.settle();
  const int grown = bottom(wrapped) - wrappedBottom;
  CHECK_NOTE(grown >= winui::NativeWindow::scale(16) - 1, "the wrapped option grew by " + std::to_string(grown));
  CHECK((GetWindowLongW(wrapped, GWL_STYLE) & BS_TOP) != 0);  // its mark beside the first line
  CHECK(top(above) == aboveTop);
  CHECK(top(wrapped) == wrappedTop);
  CHECK_NOTE(closeTo(top(below) - belowTop, grown), "the next row moved by " + std::to_string(top(below) - belowTop));
  CHECK(closeTo(top(last) - lastTop, grown));
  CHECK(closeTo(bottom(group) - groupBottom, grown));

  main.cleanBrowserCheck.setText(caption);
  survey.settle();
  CHECK(top(wrapped) == wrappedTop && bottom(wrapped) == wrappedBottom);
  CHECK(top(below) == belowTop && top(last) == lastTop && bottom(group) == groupBottom);
  CHECK((GetWindowLongW(wrapped, GWL_STYLE) & BS_TOP) == 0);
}
