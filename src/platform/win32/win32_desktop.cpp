#include "platform/win32/win32_desktop.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "platform/win32/wide_text.h"

namespace zq::win32 {

Win32Clipboard::~Win32Clipboard() {
  if (owner_) DestroyWindow(static_cast<HWND>(owner_));
}

bool Win32Clipboard::setText(const std::string& utf8) {
  const std::wstring text = widen(utf8);
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  if (!owner_) {
    owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  }

  // Another program may hold the clipboard for a moment.
  bool opened = false;
  for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
    opened = OpenClipboard(static_cast<HWND>(owner_)) != 0;
    if (!opened) Sleep(20);
  }
  if (!opened) return false;

  bool ok = false;
  if (EmptyClipboard()) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory) {
      if (void* target = GlobalLock(memory)) {
        std::memcpy(target, text.c_str(), bytes);
        GlobalUnlock(memory);
        ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      // The clipboard owns the memory only once SetClipboardData succeeded.
      if (!ok) GlobalFree(memory);
    }
  }
  CloseClipboard();
  return ok;
}

bool isWebAddress(const std::string& url) {
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  auto startsWith = [&url](const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool Win32UrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  const HINSTANCE rc = ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(rc) > 32;
}

}  // namespace zq::win32
