/*
 * Wraps global atoms and routes system-wide hotkeys through a message-only window whose
 * GWLP_USERDATA points back at the owning Win32HotKeys. WM_HOTKEY reaches hotKeyWindowProc, which
 * calls pressed(id), which calls the handler set by setHandler.
 */
#include "platform/win32/win32_hotkeys.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zq::win32 {

std::uint16_t Win32GlobalAtoms::addAtom(const std::string& name) { return GlobalAddAtomW(widen(name).c_str()); }

std::uint16_t Win32GlobalAtoms::findAtom(const std::string& name) { return GlobalFindAtomW(widen(name).c_str()); }

// Atom 0 is never passed to the system; it is what addAtom and findAtom answer on failure.
bool Win32GlobalAtoms::deleteAtom(std::uint16_t atom) {
  // GlobalDeleteAtom answers 0 on success and the atom itself on failure.
  return atom != 0 && GlobalDeleteAtom(atom) == 0;
}

namespace {

constexpr wchar_t kWindowClass[] = L"ZelqonHotKeyWindow";

LRESULT CALLBACK hotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    // Messages that arrive before the constructor stores this, or after the destructor clears it,
    // find 0 and fall through to DefWindowProcW.
    if (auto* self = reinterpret_cast<Win32HotKeys*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      self->pressed(static_cast<int>(wParam));
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Win32HotKeys::Win32HotKeys() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = hotKeyWindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  // If the window cannot be made, window_ stays null and every registerHotKey and unregisterHotKey
  // call returns false.
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  window_ = window;
}

Win32HotKeys::~Win32HotKeys() {
  if (window_) {
    // Cleared first so messages handled during DestroyWindow no longer reach this object.
    SetWindowLongPtrW(static_cast<HWND>(window_), GWLP_USERDATA, 0);
    DestroyWindow(static_cast<HWND>(window_));
  }
}

bool Win32HotKeys::registerHotKey(int id, std::uint32_t modifiers, std::uint32_t vk) {
  return window_ && RegisterHotKey(static_cast<HWND>(window_), id, modifiers, vk);
}

bool Win32HotKeys::unregisterHotKey(int id) { return window_ && UnregisterHotKey(static_cast<HWND>(window_), id); }

void Win32HotKeys::setHandler(std::function<void(int id)> handler) { handler_ = std::move(handler); }

void Win32HotKeys::pressed(int id) {
  // With no handler set, a press is dropped.
  if (handler_) handler_(id);
}

}  // namespace zq::win32
