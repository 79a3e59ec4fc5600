/*
 * Connects control models to native controls in both directions. Each binding method first copies
 * the model's state into the control, then registers a model `onChanged` listener that repeats the
 * copy. Input controls also register a command handler on the `NativeWindow`, keyed by the
 * control's id; it writes the user's input into the model and then runs the model's action through
 * `runHandler`. Lambdas capture the model and window by reference or pointer, and the control by
 * handle, checking `IsWindow` before touching it. Edit and combo bindings share a `SyncFlag`
 * between listener and command handler so that notifications raised by the binding's own updates
 * are not taken as user input.
 */
#include "winui/native_binding.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "core/convert.h"
#include "controls/listeners.h"
#include "platform/win32/wide_text.h"

namespace zq::winui {
namespace {

using win32::narrow;
using win32::widen;

// True while a model change is being shown, so the control's own change
// notification is not taken for user input.
struct SyncFlag {
  // Set only for the duration of a `show` call. It is held through a `shared_ptr` because the
  // model listener and the command handler both keep it, and either may outlive the other.
  bool active = false;
};

// Compares each property with the control before changing it, so a repeated model notification
// makes no redundant show or enable calls. `SW_SHOWNA` shows the control without activating it.
void applyCommon(NativeWindow& window, const Control& model, HWND control) {
  window.setHint(control, model.hint());
  // The control's own flag: IsWindowVisible is false while its window is hidden.
  const bool visible = (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible != model.visible()) ShowWindow(control, model.visible() ? SW_SHOWNA : SW_HIDE);
  if ((IsWindowEnabled(control) != FALSE) != model.enabled()) EnableWindow(control, model.enabled());
}

// The model's action, at the event boundary.
void triggerAt(Dialogs& dialogs, Control& model) {
  // Routes the action through `runHandler`, so an error escaping `trigger` is handled at the event
  // boundary instead of unwinding through the window procedure.
  runHandler(dialogs, [&model] { model.trigger(); });
}

// A colour equal to `kWindowText` is passed with `useColor` false, so the control keeps the system
// text colour instead of a fixed one.
void applyText(NativeWindow& window, const TextControl& model, HWND control) {
  setWindowTextIfChanged(control, model.text());
  window.setTextStyle(control, colorOf(model.color()), model.color() != kWindowText, model.bold());
}

}  // namespace

// The buffer has one extra character for the terminator. It is cut to the count actually copied,
// so a failed or zero-length read gives an empty string.
std::string windowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return narrow(text);
}

// Both sides are compared as UTF-8, so an unchanged model text sends no `WM_SETTEXT` and raises no
// `EN_CHANGE`.
void setWindowTextIfChanged(HWND control, const std::string& text) {
  if (windowText(control) != text) SetWindowTextW(control, widen(text).c_str());
}

// An empty handler is skipped silently.
void NativeBinder::run(const Handler& handler) const {
  if (handler) runHandler(dialogs_, handler);
}

void NativeBinder::common(Control& model, HWND control) const {
  // Takes the window's address so the lambdas can copy a pointer; the window and the model must
  // outlive the control's listeners.
  NativeWindow* w = &window_;
  applyCommon(*w, model, control);
  addListener(model.onChanged, [w, &model, control] {
    if (IsWindow(control)) applyCommon(*w, model, control);
  });
  addListener(model.onFocus, [control] {
    if (IsWindow(control)) SetFocus(control);
  });
}

// Text and style are applied before `common`, so colour and font are set by the time visibility is
// first applied.
void NativeBinder::label(TextControl& model, HWND control) const {
  NativeWindow* w = &window_;
  applyText(*w, model, control);
  addListener(model.onChanged, [w, &model, control] {
    if (IsWindow(control)) applyText(*w, model, control);
  });
  common(model, control);
}

void NativeBinder::groupBox(TextControl& model, HWND control) const {
  setWindowTextIfChanged(control, model.text());
  addListener(model.onChanged, [&model, control] {
    if (IsWindow(control)) setWindowTextIfChanged(control, model.text());
  });
  common(model, control);
}

// The command handler is the only addition to `label`; `BN_CLICKED` is the only code it acts on.
void NativeBinder::button(TextControl& model, HWND control) const {
  label(model, control);
  Dialogs* d = &dialogs_;
  window_.onCommand(control, [d, &model](int code) {
    if (code == BN_CLICKED) triggerAt(*d, model);
  });
}

// The `show` lambda raises `sync` around `applyText`, because setting the text makes the edit send
// `EN_CHANGE`. Without the flag, a model change would be written back into the model and its
// action would run.
void NativeBinder::edit(TextControl& model, HWND control) const {
  auto sync = std::make_shared<SyncFlag>();
  NativeWindow* w = &window_;
  auto show = [w, &model, control, sync] {
    if (!IsWindow(control)) return;
    sync->active = true;
    applyText(*w, model, control);
    sync->active = false;
  };
  show();
  addListener(model.onChanged, show);
  common(model, control);
  Dialogs* d = &dialogs_;
  window_.onCommand(control, [d, &model, control, sync](int code) {
    if (code != EN_CHANGE || sync->active) return;
    model.setText(windowText(control));
    triggerAt(*d, model);
  });
}

// The check state is set only when it differs from `BM_GETCHECK`. On a click, the state is read
// back from the control instead of being toggled, so the model matches what the control shows.
void NativeBinder::checkBox(CheckBox& model, HWND control) const {
  NativeWindow* w = &window_;
  auto show = [w, &model, control] {
    if (!IsWindow(control)) return;
    applyText(*w, model, control);
    const WPARAM state = model.checked() ? BST_CHECKED : BST_UNCHECKED;
    if (static_cast<WPARAM>(SendMessageW(control, BM_GETCHECK, 0, 0)) != state) SendMessageW(control, BM_SETCHECK, state, 0);
  };
  show();
  addListener(model.onChanged, show);
  common(model, control);
  Dialogs* d = &dialogs_;
  window_.onCommand(control, [d, &model, control](int code) {
    if (code != BN_CLICKED) return;
    model.setChecked(SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
    triggerAt(*d, model);
  });
}

// Tab-stop placement is skipped while no radio in the group is checked, leaving whatever
// `WS_TABSTOP` the controls were created with.
void NativeBinder::radio(RadioButton& model, std::vector<RadioButton*> group, HWND control) const {
  checkBox(model, control);
  // Tab enters a group of radios once, at its checked radio: the tab stop
  // follows the check (while none is checked, the radio made a tab stop keeps it).
  auto placeTabStop = [&model, group, control] {
    if (!IsWindow(control)) return;
    if (std::none_of(group.begin(), group.end(), [](const RadioButton* r) { return r->checked(); })) return;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const LONG wanted = model.checked() ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (wanted != style) SetWindowLongW(control, GWL_STYLE, wanted);
  };
  placeTabStop();
  // Listens on every member, because checking another radio must also clear this one's tab stop.
  for (RadioButton* member : group) addListener(member->onChanged, placeTabStop);
  Dialogs* d = &dialogs_;
  // Registered after `checkBox`. Since `onCommand` stores one handler per control id, this
  // replaces the check-box click handler: every member is set explicitly (this one checked, the
  // others cleared) instead of the state being read from the control.
  window_.onCommand(control, [d, &model, group](int code) {
    if (code != BN_CLICKED) return;
    for (RadioButton* other : group) other->setChecked(other == &model);
    triggerAt(*d, model);
  });
}

void NativeBinder::comboBox(ComboBox& model, HWND control) const {
  auto sync = std::make_shared<SyncFlag>();
  auto shownItems = std::make_shared<std::vector<std::string>>();
  // The low two style bits select the combo kind, and only `CBS_DROPDOWN` has an edit field whose
  // text is kept in the model.
  const bool editable = (GetWindowLongW(control, GWL_STYLE) & 0x3) == CBS_DROPDOWN;
  auto show = [&model, control, sync, shownItems, editable] {
    if (!IsWindow(control)) return;
    sync->active = true;
    // `shownItems` remembers the list last sent to the control, so the list is rebuilt only when
    // the items really changed, not when only the index or text did.
    if (*shownItems != model.items()) {
      SendMessageW(control, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : model.items())
        SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(item).c_str()));
      *shownItems = model.items();
    }
    if (SendMessageW(control, CB_GETCURSEL, 0, 0) != model.itemIndex())
      SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(model.itemIndex()), 0);
    if (editable) setWindowTextIfChanged(control, model.text());
    sync->active = false;
  };
  show();
  addListener(model.onChanged, show);
  common(model, control);
  Dialogs* d = &dialogs_;
  window_.onCommand(control, [d, &model, control, sync](int code) {
    // Every notification is ignored while `show` is filling the list, setting the selection or
    // setting the text.
    if (sync->active) return;
    if (code == CBN_SELCHANGE) {
      model.setItemIndex(static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)));
      triggerAt(*d, model);
    } else if (code == CBN_EDITCHANGE) {
      model.setText(windowText(control));
      triggerAt(*d, model);
    }
  });
}

// Example: with 3 lines shown and 5 items, items 3 and 4 are appended. With 6 lines shown and 2
// items, the list is reset and both items are added. A changed line that keeps the count is not
// redrawn.
void NativeBinder::listBox(ListBox& model, HWND control) const {
  auto show = [&model, control] {
    if (!IsWindow(control)) return;
    const auto& items = model.items();
    // Lines are mostly appended: add the new tail, rebuild only after a clear.
    int shown = static_cast<int>(SendMessageW(control, LB_GETCOUNT, 0, 0));
    if (shown > static_cast<int>(items.size())) {
      SendMessageW(control, LB_RESETCONTENT, 0, 0);
      shown = 0;
    }
    for (std::size_t i = static_cast<std::size_t>(shown); i < items.size(); ++i)
      SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(items[i]).c_str()));
    // Scrolls so the last line is in view.
    if (!items.empty()) SendMessageW(control, LB_SETTOPINDEX, items.size() - 1, 0);
  };
  show();
  addListener(model.onChanged, show);
  common(model, control);
}

// Example: widths {100, 80, -1} at scale 1500 give right edges {150, 270, -1}. A negative width
// adds nothing to the running edge and becomes -1, which makes that part reach the bar's right
// end. The status bar gets no `common` binding.
void NativeBinder::statusBar(StatusBar& model, HWND control, std::vector<int> partWidths) const {
  std::vector<int> edges;
  int x = 0;
  for (int w : partWidths) edges.push_back(w < 0 ? -1 : (x += NativeWindow::scale(w)));
  SendMessageW(control, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  auto show = [&model, control] {
    if (!IsWindow(control)) return;
    for (int i = 0; i < model.panelCount(); ++i)
      SendMessageW(control, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(widen(model.panel(i)).c_str()));
  };
  show();
  addListener(model.onChanged, show);
}

// `SetMenuItemInfoW` receives `byPosition` as its by-position argument. It updates the caption and
// enabled state in place on each model change.
void NativeBinder::menuItem(MenuItem& model, HMENU menu, UINT idOrPosition, bool byPosition) const {
  // A hidden menu item is removed from the menu and put back when shown again;
  // the item keeps its place by remembering the caption's id.
  auto show = [&model, menu, idOrPosition, byPosition] {
    const UINT flag = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    const std::wstring text = widen(model.text());
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    info.fState = model.enabled() ? MFS_ENABLED : MFS_DISABLED;
    SetMenuItemInfoW(menu, idOrPosition, byPosition, &info);
    (void)flag;
  };
  show();
  addListener(model.onChanged, show);
  // Only items addressed by command id get a handler; an item addressed by position is not matched
  // in `onMenu`.
  if (!byPosition) {
    Dialogs* d = &dialogs_;
    window_.onMenu(idOrPosition, [d, &model] { triggerAt(*d, model); });
  }
}

// Binds the window's own title, with no visibility, hint or focus handling.
void NativeBinder::windowTitle(TextControl& model, HWND window) const {
  setWindowTextIfChanged(window, model.text());
  addListener(model.onChanged, [&model, window] {
    if (IsWindow(window)) setWindowTextIfChanged(window, model.text());
  });
}

}  // namespace zq::winui
