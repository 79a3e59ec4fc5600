#pragma once
// Connects the toolkit-free control models (controls/controls.h) to native
// controls in both directions, as ui/control_binding does for Qt: a model change
// updates its control; user input updates the model and then runs the model's
// action at the event boundary (runHandler), so an escaping error ends up in an
// error box, never in a crash. Which handler an action runs is the app's wiring
// (app/window_wiring.h), never the view's. The models must outlive the window.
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

  // Runs an action (a handler) at the event boundary; nothing when it is empty.
  void run(const Handler& handler) const;

  void label(TextControl& model, HWND control) const;
  void groupBox(TextControl& model, HWND control) const;
  // A click runs the model's action.
  void button(TextControl& model, HWND control) const;
  // Each change typed by the user goes into the model, then its action runs.
  void edit(TextControl& model, HWND control) const;
  // The user's click toggles the model first, then its action runs.
  void checkBox(CheckBox& model, HWND control) const;
  // A radio of a group: the click checks this model and clears the others,
  // then its action runs; the checked radio is the group's tab stop.
  void radio(RadioButton& model, std::vector<RadioButton*> group, HWND control) const;
  // Items and selection; the user's choice (or, in a free-text box
  // (CBS_DROPDOWN), typed text) goes into the model, then its action runs.
  void comboBox(ComboBox& model, HWND control) const;
  void listBox(ListBox& model, HWND control) const;
  // A status bar control (STATUSCLASSNAME) with one part per panel.
  void statusBar(StatusBar& model, HWND control, std::vector<int> partWidths) const;
  // A menu item (or the item opening a submenu) by command id or position;
  // choosing an item by command id runs the model's action.
  void menuItem(MenuItem& model, HMENU menu, UINT idOrPosition, bool byPosition) const;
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
