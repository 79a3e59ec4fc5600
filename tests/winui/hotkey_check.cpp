// The line-change hotkey on Windows: a key pressed on the keyboard (SendInput)
// reaches the press handler through RegisterHotKey and WM_HOTKEY; another key
// does not, and a released hotkey no longer does.
#include <windows.h>

#include "check.h"
#include "connection/line_change.h"
#include "platform/win32/win32_hotkeys.h"

using namespace zq;

namespace {

void press(WORD vk) {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = vk;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

// Input arrives through the window system: pump a while, not just once.
void pumpFor(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  MSG msg;
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace

CHECK_GROUP("line-change hotkey: a key press reaches the press handler") {
  win32::Win32GlobalAtoms atoms;
  win32::Win32HotKeys hotKeys;
  LineChangeHotkey hotkey(atoms, hotKeys);
  int presses = 0;
  hotkey.setPressHandler([&presses] { ++presses; });
  OptionFlags flags;
  flags.hotkeyFlag = OptionFlag::On;
  flags.hotkeyName = "F9";
  hotkey.apply(flags);
  CHECK(hotkey.registered());
  CHECK(atoms.findAtom(LineChangeHotkey::kAtomName) != 0);

  press(VK_F9);
  pumpFor(500);
  CHECK_NOTE(presses == 1, std::to_string(presses) + " presses seen");
  press(VK_F8);  // not the hotkey
  pumpFor(300);
  CHECK(presses == 1);

  flags.hotkeyFlag = OptionFlag::Off;  // the option turned off releases the key
  hotkey.apply(flags);
  CHECK(!hotkey.registered());
  CHECK(atoms.findAtom(LineChangeHotkey::kAtomName) == 0);
  press(VK_F9);
  pumpFor(300);
  CHECK(presses == 1);
}
