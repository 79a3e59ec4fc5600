#pragma once
// Connects the toolkit-free control models (controls/controls.h) to Qt widgets in
// both directions: a model change updates its widget; user input updates the
// model and then runs the model's action at the event boundary (runHandler), so
// an escaping error ends up in an error box, never in a crash. Which handler an
// action runs is the app's wiring (app/window_wiring.h), never the view's.
//
// The models must outlive the widgets bound to them; a widget may go first (its
// model then just stops showing anywhere).
#include <functional>
#include <vector>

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

  // Runs an action (a handler) at the event boundary; nothing when it is empty.
  void run(const Handler& handler) const;

  // Text, colour, boldness, visibility, enabled state, hint, focus requests.
  void label(TextControl& model, QLabel* widget) const;
  void groupBox(TextControl& model, QGroupBox* widget) const;
  // A click runs the model's action.
  void button(TextControl& model, QAbstractButton* widget) const;
  // Each user edit goes into the model, then its action runs (OnChange).
  void edit(TextControl& model, QLineEdit* widget) const;
  // The user's click toggles the model first, then its action runs.
  void checkBox(CheckBox& model, QCheckBox* widget) const;
  // A radio of a group: the click checks this model and clears the others,
  // then its action runs.
  void radio(RadioButton& model, std::vector<RadioButton*> group, QAbstractButton* widget) const;
  // Items and selection; the user's choice selects in the model, then its
  // action runs. A free-text box also feeds typed text back.
  void comboBox(ComboBox& model, QComboBox* widget) const;
  void listBox(ListBox& model, QListWidget* widget) const;
  void statusBar(StatusBar& model, QStatusBar* widget) const;
  // A menu item: choosing it runs the model's action.
  void action(TextControl& model, QAction* widget) const;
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
