#pragma once
// Connects the toolkit-free control models (app/controls.h) to native controls
// in both directions, as ui/control_binding does for Qt: a model change updates
// its control; user input updates the model and then runs the window's handler
// at the event boundary (runHandler), so an escaping error ends up in an error
// box, never in a crash. The models must outlive the window.
#include <windows.h>

#include <functional>
#include <string>

#include "controls/controls.h"
#include "core/dialogs.h"
#include "winui/native_window.h"

namespace zq::winui {

using Handler = std::function<void()>;

class NativeBinder {
 public:
  NativeBinder(NativeWindow& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {}

  void run(const Handler& handler) const;

  void label(TextControl& model, HWND control) const;
  void groupBox(TextControl& model, HWND control) const;
  void button(TextControl& model, HWND control, Handler onClick = {}) const;
  // `onEdited` runs after each change typed by the user.
  void edit(TextControl& model, HWND control, Handler onEdited = {}) const;
  // The user's click toggles the model first, then `onClick` runs.
  void checkBox(CheckBox& model, HWND control, Handler onClick = {}) const;
  // A radio of a group: the click checks this model and clears the others;
  // the checked radio is the group's tab stop.
  void radio(RadioButton& model, std::vector<RadioButton*> group, HWND control, Handler onClick = {}) const;
  // Items and selection; a free-text box (CBS_DROPDOWN) feeds typed text back.
  void comboBox(ComboBox& model, HWND control, Handler onChange = {}) const;
  void listBox(ListBox& model, HWND control) const;
  // A status bar control (STATUSCLASSNAME) with one part per panel.
  void statusBar(StatusBar& model, HWND control, std::vector<int> partWidths) const;
  // A menu item (or the item opening a submenu) by command id or position.
  void menuItem(MenuItem& model, HMENU menu, UINT idOrPosition, bool byPosition, Handler onClick = {}) const;
  void windowTitle(TextControl& model, HWND window) const;
  // Only the common state (visible, enabled, hint, focus).
  void common(Control& model, HWND control) const;

  NativeWindow& window() const { return window_; }

 private:
  NativeWindow& window_;
  Dialogs& dialogs_;
};

// UTF-8 text of a window; setting it only when it differs (no flicker, no
// change notification for an unchanged text).
std::string windowText(HWND control);
void setWindowTextIfChanged(HWND control, const std::string& text);
// Colour of the models (0xRRGGBB) as COLORREF.
inline COLORREF colorOf(Rgb c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
// Menu captions mark their access key with "&"; a static control's text does not.

}  // namespace zq::winui
