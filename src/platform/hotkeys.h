#pragma once
// Global atoms and system-wide hotkeys of the main window.
#include <cstdint>
#include <functional>
#include <string>

namespace zq {

// Virtual-key codes of the keys the options offer.
constexpr std::uint32_t kVkF6 = 0x75;
constexpr std::uint32_t kVkF12 = 0x7B;
constexpr std::uint32_t kVkHome = 0x24;
constexpr std::uint32_t kVkEnd = 0x23;

class GlobalAtoms {
 public:
  virtual ~GlobalAtoms() = default;
  // GlobalAddAtom: 0xC000..0xFFFF; an existing atom of that name is returned
  // (its reference count grows); 0 on failure.
  virtual std::uint16_t addAtom(const std::string& name) = 0;
  // GlobalFindAtom: 0 when there is none.
  virtual std::uint16_t findAtom(const std::string& name) = 0;
  // GlobalDeleteAtom: drops one reference.
  virtual bool deleteAtom(std::uint16_t atom) = 0;
};

class HotKeys {
 public:
  virtual ~HotKeys() = default;
  // RegisterHotKey for the main window; false when the key is taken.
  virtual bool registerHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) = 0;
  virtual bool unregisterHotKey(int id) = 0;
  // Receives the id of a pressed hotkey (the WM_HOTKEY message, 0x0312) on the
  // user-interface thread.
  virtual void setHandler(std::function<void(int id)> handler) = 0;
};

}  // namespace zq
