#pragma once
// Global atoms, and system-wide hotkeys delivered to a message-only window of
// the user-interface thread. Whatever runs that thread's message loop (Qt
// does) dispatches WM_HOTKEY to it, so the handler runs on that thread.
// Construct Win32HotKeys on the user-interface thread.
#include "platform/hotkeys.h"

namespace zq::win32 {

class Win32GlobalAtoms final : public GlobalAtoms {
 public:
  std::uint16_t addAtom(const std::string& name) override;
  std::uint16_t findAtom(const std::string& name) override;
  bool deleteAtom(std::uint16_t atom) override;
};

class Win32HotKeys final : public HotKeys {
 public:
  Win32HotKeys();
  ~Win32HotKeys() override;
  Win32HotKeys(const Win32HotKeys&) = delete;
  Win32HotKeys& operator=(const Win32HotKeys&) = delete;

  bool registerHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) override;
  bool unregisterHotKey(int id) override;
  void setHandler(std::function<void(int id)> handler) override;

  void pressed(int id);

 private:
  void* window_ = nullptr;
  std::function<void(int id)> handler_;
};

}  // namespace zq::win32
