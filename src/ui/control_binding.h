#pragma once
// Connects the toolkit-free control models (app/controls.h) to Qt widgets in both
// directions: a model change updates its widget; user input updates the model
// and then runs the window's handler at the event boundary (runHandler), so an
// escaping error ends up in an error box, never in a crash.
//
// The models must outlive the widgets bound to them; a widget may go first (its
// model then just stops showing anywhere).
#include <functional>

#include "controls/controls.h"
#include "core/dialogs.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QWidget;

namespace zq {

using Handler = std::function<void()>;

class ControlBinder {
 public:
  explicit ControlBinder(Dialogs& dialogs) : dialogs_(dialogs) {}

  // Runs a handler at the event boundary.
  void run(const Handler& handler) const;

  // Text, colour, boldness, visibility, enabled state, hint, focus requests.
  void label(TextControl& model, QLabel* widget) const;
  void groupBox(TextControl& model, QGroupBox* widget) const;
  void button(TextControl& model, QAbstractButton* widget, Handler onClick = {}) const;
  // `onEdited` runs after each user edit (OnChange).
  void edit(TextControl& model, QLineEdit* widget, Handler onEdited = {}) const;
  // The user's click toggles the model first, then `onClick` runs.
  void checkBox(CheckBox& model, QCheckBox* widget, Handler onClick = {}) const;
  // Items and selection; the user's choice selects in the model, then `onChange`.
  // A free-text box also feeds typed text back.
  void comboBox(ComboBox& model, QComboBox* widget, Handler onChange = {}) const;
  void listBox(ListBox& model, QListWidget* widget) const;
  void statusBar(StatusBar& model, QStatusBar* widget) const;
  void action(TextControl& model, QAction* widget, Handler onTriggered = {}) const;
  // The window caption follows the model's text.
  void windowTitle(TextControl& model, QWidget* window) const;

  // Only the common state (visible, enabled, hint, focus) of a plain control.
  // A widget without an object name takes the control's name.
  void common(Control& model, QWidget* widget) const;

  // For a control without a label of its own: its accessible name (what a
  // screen reader announces) follows `caption`'s text, in every language.
  void accessibleNameFrom(TextControl& caption, QWidget* widget) const;

 private:
  Dialogs& dialogs_;
};

// Applies the model's font colour and boldness to a widget.
void applyTextStyle(const TextControl& model, QWidget* widget);

}  // namespace zq
