#pragma once
// Toolkit-free models of the windows' controls. The logic reads and writes them
// the way a form's code reads and writes its controls (lineBox.text,
// connectButton.enabled); a view binds each model to its widget, shows every change
// and feeds user input back. What a control does when used is its action, set
// by the window's wiring in src/app (app/window_wiring.h): a view only runs it.
// Tests assert on the models directly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zq {

// RGB colour; kWindowText stands for the system's window-text colour.
using Rgb = std::uint32_t;
constexpr Rgb rgb(int r, int g, int b) { return (Rgb(r) << 16) | (Rgb(g) << 8) | Rgb(b); }
constexpr Rgb kWindowText = 0xFF000000u;
constexpr Rgb kRed = rgb(255, 0, 0);

class Control {
 public:
  explicit Control(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool e) { if (e != enabled_) { enabled_ = e; changed(); } }
  bool visible() const { return visible_; }
  void setVisible(bool v) { if (v != visible_) { visible_ = v; changed(); } }
  const std::string& hint() const { return hint_; }
  void setHint(std::string h) { hint_ = std::move(h); changed(); }
  // Asks the view to give this control the keyboard focus.
  void setFocus() { ++focusRequests_; focused_ = true; if (onFocus) onFocus(); }
  int focusRequests() const { return focusRequests_; }

  // What using the control does: a click on a button, menu item, check box or
  // radio, a choice in a drop-down list, an edit typed by the user. A view runs
  // it at its event boundary after feeding the input into the model; a control
  // without one is inert.
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  void trigger() { if (action_) action_(); }

  // The view's listeners.
  std::function<void()> onChanged;
  std::function<void()> onFocus;

 protected:
  void changed() { if (onChanged) onChanged(); }

 private:
  std::string name_;
  bool enabled_ = true;
  bool visible_ = true;
  bool focused_ = false;
  int focusRequests_ = 0;
  std::string hint_;
  std::function<void()> action_;
};

// Anything with a caption or text and a font colour: labels, buttons, check
// boxes, group boxes, edit boxes, menu items.
class TextControl : public Control {
 public:
  explicit TextControl(std::string name = {}, std::string text = {}) : Control(std::move(name)), text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void setText(std::string t) { if (t != text_) { text_ = std::move(t); changed(); } }
  Rgb color() const { return color_; }
  void setColor(Rgb c) { if (c != color_) { color_ = c; changed(); } }
  bool bold() const { return bold_; }
  void setBold(bool b) { if (b != bold_) { bold_ = b; changed(); } }

  // What Enter pressed in the control does (an edit box); nothing without one.
  void setEnterAction(std::function<void()> action) { enterAction_ = std::move(action); }
  bool hasEnterAction() const { return static_cast<bool>(enterAction_); }
  void pressEnter() { if (enterAction_) enterAction_(); }

 private:
  std::string text_;
  Rgb color_ = kWindowText;
  bool bold_ = false;
  std::function<void()> enterAction_;
};

using Label = TextControl;
using Edit = TextControl;
using GroupBox = TextControl;

// Buttons and menu items are types of their own, so a window's controls can be
// told apart by what they are (every one a user can click is wired or inert).
class Button : public TextControl {
 public:
  using TextControl::TextControl;
};

class MenuItem : public TextControl {
 public:
  using TextControl::TextControl;
};

class CheckBox : public TextControl {
 public:
  using TextControl::TextControl;
  bool checked() const { return checked_; }
  void setChecked(bool c) { if (c != checked_) { checked_ = c; changed(); } }

 private:
  bool checked_ = false;
};

class RadioButton : public CheckBox {
 public:
  using CheckBox::CheckBox;
};

// A drop-down list. With `freeText` off it behaves as a list-only box: its text is
// the selected item's text (empty when nothing is selected).
class ComboBox : public Control {
 public:
  explicit ComboBox(std::string name = {}, bool freeText = false) : Control(std::move(name)), freeText_(freeText) {}
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items) { items_ = std::move(items); index_ = -1; if (!freeText_) text_.clear(); changed(); }
  void clear() { setItems({}); }
  int count() const { return static_cast<int>(items_.size()); }
  int itemIndex() const { return index_; }
  // Out-of-range indexes select nothing.
  void setItemIndex(int i) {
    index_ = (i >= 0 && i < count()) ? i : -1;
    if (index_ >= 0) text_ = items_[index_];
    else if (!freeText_) text_.clear();
    changed();
  }
  const std::string& text() const { return text_; }
  bool freeText() const { return freeText_; }
  // Typing (free-text boxes) or selecting the item equal to the text.
  void setText(std::string t) {
    if (freeText_) { text_ = std::move(t); index_ = indexOf(text_); changed(); return; }
    setItemIndex(indexOf(t));
  }
  int indexOf(const std::string& t) const {
    for (int i = 0; i < count(); ++i) if (items_[i] == t) return i;
    return -1;
  }

  // What a double click on the box does; nothing without one.
  void setDoubleClickAction(std::function<void()> action) { doubleClickAction_ = std::move(action); }
  bool hasDoubleClickAction() const { return static_cast<bool>(doubleClickAction_); }
  void doubleClick() { if (doubleClickAction_) doubleClickAction_(); }

 private:
  std::function<void()> doubleClickAction_;
  bool freeText_;
  std::vector<std::string> items_;
  int index_ = -1;
  std::string text_;
};

class ListBox : public Control {
 public:
  using Control::Control;
  const std::vector<std::string>& items() const { return items_; }
  void add(std::string line) { items_.push_back(std::move(line)); changed(); }
  void clear() { items_.clear(); changed(); }

 private:
  std::vector<std::string> items_;
};

class StatusBar : public Control {
 public:
  explicit StatusBar(std::string name = {}, int panels = 2) : Control(std::move(name)), panels_(panels) {}
  int panelCount() const { return static_cast<int>(panels_.size()); }
  const std::string& panel(int i) const { static const std::string none; return i >= 0 && i < (int)panels_.size() ? panels_[i] : none; }
  void setPanel(int i, std::string t) { if (i >= 0 && i < (int)panels_.size()) { panels_[i] = std::move(t); changed(); } }

 private:
  std::vector<std::string> panels_;
};

}  // namespace zq
