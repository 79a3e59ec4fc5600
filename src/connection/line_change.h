#pragma once
// Changing the public IP by dialling the next line of the list: on the
// autoChangeTimer timer, and once per press of the line-change hotkey (the hidden
// menu item changeLineItem) with the hotkeyThrottleTimer throttle. Also the hotkey's
// registration under the global atom "MyHotKey".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "catalogue/line_list.h"

namespace zq {

// Virtual-key code of a hotkey name of the options ("F6".."F12", "HOME",
// "END"); nullopt for any other name (stored, but no key is registered).
std::optional<std::uint32_t> hotkeyCode(const std::string& name);

// The system-wide line-change hotkey of the main window, without modifiers.
class LineChangeHotkey {
 public:
  inline static constexpr const char* kAtomName = "MyHotKey";

  LineChangeHotkey(GlobalAtoms& atoms, HotKeys& hotKeys) : atoms_(atoms), hotKeys_(hotKeys) {}

  // Registers the key named in `hotkeyName` when `hotkeyFlag` is on, releases
  // it otherwise. A key registered before is released first, so a new choice
  // replaces the old one.
  void apply(const OptionFlags& flags);
  // registerHotkey: adds (or reuses) the atom, keeps its value minus 0xC000 as
  // the id and registers `vk`. False when the system refuses the key.
  bool registerHotkey(std::uint32_t vk);
  // Unregisters the id and deletes the atom (failures ignored).
  void release();
  // Routes presses of the registered key to `onPress` (onHotkeyDown).
  void setPressHandler(std::function<void()> onPress);

  std::optional<int> id() const { return id_; }
  bool registered() const { return registered_; }

 private:
  GlobalAtoms& atoms_;
  HotKeys& hotKeys_;
  std::optional<int> id_;
  std::uint16_t atom_ = 0;
  bool registered_ = false;
};

// What the line change does with the connection.
struct LineChangeActions {
  std::function<void()> hangUpForLineChange;  // hang up, auto-change timer kept
  std::function<void()> dialForLineChange;     // dial the selected line, no cleanup
  std::function<void()> clearBrowserData;       // a throw ends the line change
};

class LineChange {
 public:
  LineChange(AppContext& ctx, LineList& lines, LineChangeActions actions);
  LineChange(const LineChange&) = delete;
  LineChange& operator=(const LineChange&) = delete;

  void onAutoChangeTick();
  void onChangeLineItemClick();
  void onHotkeyThrottleTick();
  // The hotkey message: clicks changeLineItem.
  void onHotkeyDown() { onChangeLineItemClick(); }

 private:
  // Makes the row after currentNode (wrapping) current and dials it.
  void moveToNextLine();
  void selectRow(int index);
  // The status text and the cleanup; false when the cleanup threw.
  bool cleanBeforeChange();
  void setStatus(const std::string& text);

  AppContext& ctx_;
  LineList& lines_;
  LineChangeActions actions_;
};

}  // namespace zq
