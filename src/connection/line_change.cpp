/*
 * Registers the line-change hotkey and carries out the line change. LineChangeHotkey keeps the
 * atom, the derived id and the registered flag, so apply can replace or release an earlier key,
 * and its press handler filters on that id. LineChange wires both timers in its constructor. The
 * auto-change tick and the hotkey or menu click both end in moveToNextLine, which selects the row
 * after currentNode and dials it through the injected actions. The click also starts the throttle
 * timer, and clicks while it runs only warn.
 */
#include "connection/line_change.h"

#include <stdexcept>

#include "core/convert.h"
#include "platform/diag_log.h"

namespace zq {

namespace {
// String atoms start at 0xC000; subtracting it gives a small hotkey id, so atom 0xC123 gives id
// 0x123.
constexpr std::uint16_t kAtomBase = 0xC000;
constexpr std::int64_t kDialPauseMs = 2000;
constexpr std::int64_t kThrottleTailMs = 12000;
}  // namespace

std::optional<std::uint32_t> hotkeyCode(const std::string& name) {
  static const struct {
    const char* name;
    std::uint32_t vk;
  } keys[] = {{"F6", 117}, {"F7", 118}, {"F8", 119}, {"F9", 120},  {"F10", 121},
              {"F11", 122}, {"F12", 123}, {"HOME", kVkHome}, {"END", kVkEnd}};
  // F6..F12 map to 117..123. The match is exact and case-sensitive, so "f6" gives nullopt.
  for (const auto& k : keys)
    if (name == k.name) return k.vk;
  return std::nullopt;
}

// ---------------------------------------------------------------- hotkey

bool LineChangeHotkey::registerHotkey(std::uint32_t vk) {
  // An earlier registration is dropped first so the new key replaces it; the atom is kept and
  // reused.
  if (registered_ && id_) {
    hotKeys_.unregisterHotKey(*id_);
    registered_ = false;
  }
  if (!atom_) atom_ = atoms_.addAtom(kAtomName);
  // atom_ stays 0 when adding failed, and the next call retries the add.
  if (!atom_) {
    logWarn("hotkey: the atom MyHotKey could not be added");
    return false;
  }
  id_ = atom_ - kAtomBase;
  registered_ = hotKeys_.registerHotKey(*id_, 0, vk);
  if (!registered_) logWarn("hotkey: key " + std::to_string(vk) + " is taken");
  return registered_;
}

// Clears all three fields, so a later registerHotkey adds a fresh atom and derives a new id.
void LineChangeHotkey::release() {
  if (id_) hotKeys_.unregisterHotKey(*id_);
  if (atom_) atoms_.deleteAtom(atom_);
  registered_ = false;
  atom_ = 0;
  id_.reset();
}

void LineChangeHotkey::apply(const OptionFlags& flags) {
  if (!flags.on(flags.hotkeyFlag)) {
    release();
    return;
  }
  if (auto vk = hotkeyCode(flags.hotkeyName)) {
    registerHotkey(*vk);
  } else {
    // A name outside the list registers nothing; an older key stops working.
    release();
    logInfo("hotkey: \"" + flags.hotkeyName + "\" is not a key the options offer; none registered");
  }
}

void LineChangeHotkey::setPressHandler(std::function<void()> onPress) {
  hotKeys_.setHandler([this, onPress = std::move(onPress)](int pressed) {
    // Presses of other ids, or any press after release cleared id_, are ignored.
    if (id_ && pressed == *id_ && onPress) onPress();
  });
}

// ---------------------------------------------------------------- line change

LineChange::LineChange(AppContext& ctx, LineList& lines, LineChangeActions actions)
    : ctx_(ctx), lines_(lines), actions_(std::move(actions)) {
  // Both callbacks capture this and run through runHandler with the dialogs; copying is deleted,
  // so the captured object is the one the timers call back.
  ctx_.timers.autoChangeTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onAutoChangeTick(); }); });
  ctx_.timers.hotkeyThrottleTimer.setOnTimer([this] { runHandler(ctx_.dialogs, [this] { onHotkeyThrottleTick(); }); });
}

void LineChange::setStatus(const std::string& text) {
  ctx_.main.statusLabel.setColor(kRed);
  ctx_.main.statusLabel.setText(text);
}

bool LineChange::cleanBeforeChange() {
  const OptionFlags& o = ctx_.options;
  // With browser cleanup off, the change always proceeds.
  if (!o.on(o.cleanIeFlag)) return true;
  setStatus(ctx_.texts.text("lineChange.cleaningBrowser"));
  // A failed cleanup cancels this change.
  return guardStep("line change: browser cleanup", [&] {
    if (actions_.clearBrowserData) actions_.clearBrowserData();
  });
}

void LineChange::selectRow(int index) {
  const LineRow& row = lines_.at(index);
  // currentNode and the focus are set before the box lookup, so they already point at this row
  // when the lookup throws.
  lines_.currentNode = row.id;
  lines_.setFocused(row.id);
  ComboBox& box = ctx_.main.lineBox;
  const int item = box.indexOf(row.record.name);
  // moveToNextLine catches this throw and falls back to row 0.
  if (item < 0) throw std::runtime_error("line " + row.record.name + " is not in the line box");
  box.setItemIndex(item);
  logInfo("line change: to " + row.record.name);
}

void LineChange::moveToNextLine() {
  guardStep("line change", [&] {
    // A single line is dialled again without touching the selection or currentNode.
    if (lines_.count() == 1) {
      logInfo("line change: the only line is dialled again");
      delayMs(ctx_.scheduler, kDialPauseMs);
      if (actions_.dialForLineChange) actions_.dialForLineChange();
      return;
    }
    if (lines_.empty()) {
      logInfo("line change: the list is empty, nothing to dial");
      return;
    }
    // With 3 rows, currentNode at index 1 gives next 2; at index 2, not found (-1) or unset, next
    // is 0.
    int next = 0;
    if (lines_.currentNode) {
      const int current = lines_.indexOf(*lines_.currentNode);
      if (current >= 0 && current + 1 < lines_.count()) next = current + 1;
    }
    try {
      selectRow(next);
    } catch (const std::exception& e) {
      logWarn(std::string("line change: ") + e.what() + "; taking the first line");
      // A second throw here escapes to the outer guardStep, ending the change without a dial.
      selectRow(0);
    }
    // The 2 s pause comes after the caller's hang-up and before the dial.
    delayMs(ctx_.scheduler, kDialPauseMs);
    if (actions_.dialForLineChange) actions_.dialForLineChange();
  });
}

void LineChange::onAutoChangeTick() {
  const OptionFlags& o = ctx_.options;
  if (!o.on(o.autoChangeFlag)) return;
  setStatus(ctx_.texts.text("lineChange.nextLine"));
  // The hang-up comes before the cleanup, so a failed cleanup leaves the connection down with
  // nothing dialled.
  if (actions_.hangUpForLineChange) actions_.hangUpForLineChange();
  if (!cleanBeforeChange()) return;
  moveToNextLine();
}

void LineChange::onChangeLineItemClick() {
  Timer& throttle = ctx_.timers.hotkeyThrottleTimer;
  if (throttle.enabled()) {
    ctx_.dialogs.warning(ctx_.texts.text("lineChange.tooOften"));
    return;
  }
  const OptionFlags& o = ctx_.options;
  // With the hotkey option off nothing is changed, yet the throttle below still starts.
  if (o.on(o.hotkeyFlag)) {
    setStatus(ctx_.texts.text("lineChange.nextLine"));
    if (!cleanBeforeChange()) return;
    guardStep("line change: focus the line list", [&] { ctx_.main.lineTable.setFocus(); });
    // The table's focused row becomes the starting point, so the next line follows whatever row is
    // focused, not the last one dialled.
    lines_.currentNode = lines_.focused();
    if (actions_.hangUpForLineChange) actions_.hangUpForLineChange();
    moveToNextLine();
  }
  throttle.setEnabled(true);
}

void LineChange::onHotkeyThrottleTick() {
  // Waits a further 12 s through the scheduler before disabling the timer, so the throttle spans
  // the timer's interval plus 12 s.
  delayMs(ctx_.scheduler, kThrottleTailMs);
  ctx_.timers.hotkeyThrottleTimer.setEnabled(false);
}

}  // namespace zq
