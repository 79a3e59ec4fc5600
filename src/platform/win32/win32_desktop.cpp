/*
 * Copies UTF-8 text to the clipboard as CF_UNICODETEXT and opens web addresses by having
 * Explorer's desktop run ShellExecute. Win32Clipboard creates its message-only owner window on the
 * first setText and destroys it with the object. Win32UrlOpener::open filters with isWebAddress,
 * then walks the COM chain in openThroughDesktopShell, which returns the name of the failed step
 * or an empty string. The Com and Variant holders release everything on each early return.
 */
#include "platform/win32/win32_desktop.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"

namespace zq::win32 {

Win32Clipboard::~Win32Clipboard() {
  if (owner_) DestroyWindow(static_cast<HWND>(owner_));
}

bool Win32Clipboard::setText(const std::string& utf8) {
  const std::wstring text = widen(utf8);
  // The byte count includes the terminating NUL that c_str() supplies, so the copied text is
  // NUL-terminated; e.g. "ab" gives 3 wide characters, 6 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  if (!owner_) {
    owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                             nullptr);
  }

  // Another program may hold the clipboard for a moment.
  bool opened = false;
  // Up to five tries 20 ms apart, so about 100 ms at most before giving up with false.
  for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
    opened = OpenClipboard(static_cast<HWND>(owner_)) != 0;
    if (!opened) Sleep(20);
  }
  if (!opened) return false;

  bool ok = false;
  if (EmptyClipboard()) {
    // GMEM_MOVEABLE: the clipboard takes a movable global block, locked only for the copy.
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
  // Closed on every path once opened, including when emptying or allocating failed.
  CloseClipboard();
  return ok;
}

bool isWebAddress(const std::string& url) {
  for (unsigned char c : url) {
    // Control bytes (below 0x20, and DEL) are refused anywhere in the address; bytes 0x80 and up,
    // such as UTF-8, pass.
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

namespace {

// One COM interface pointer, released on every way out.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // put() hands out the raw slot without releasing what it holds, so each Com is filled once.
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// A VARIANT cleared on every way out.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

}  // namespace

std::string openThroughDesktopShell(const std::wstring& url) {
  Com<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows, windows.putVoid())))
    return "CoCreateInstance(ShellWindows)";
  Variant none;
  none.v.vt = VT_EMPTY;
  long desktopWindow = 0;
  Com<IDispatch> desktop;
  // S_FALSE: no desktop window is registered (no shell runs).
  if (windows->FindWindowSW(&none.v, &none.v, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, desktop.put()) != S_OK ||
      !desktop.get())
    return "IShellWindows::FindWindowSW(SWC_DESKTOP)";
  Com<IServiceProvider> services;
  if (FAILED(desktop->QueryInterface(IID_IServiceProvider, services.putVoid()))) return "IServiceProvider";
  Com<IShellBrowser> browser;
  if (FAILED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.putVoid())))
    return "IServiceProvider::QueryService(SID_STopLevelBrowser)";
  Com<IShellView> view;
  if (FAILED(browser->QueryActiveShellView(view.put())) || !view.get()) return "IShellBrowser::QueryActiveShellView";
  Com<IDispatch> background;
  if (FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.putVoid())))
    return "IShellView::GetItemObject(SVGIO_BACKGROUND)";
  Com<IShellFolderViewDual> folderView;
  if (FAILED(background->QueryInterface(IID_IShellFolderViewDual, folderView.putVoid()))) return "IShellFolderViewDual";
  Com<IDispatch> application;
  if (FAILED(folderView->get_Application(application.put())) || !application.get())
    return "IShellFolderViewDual::get_Application";
  Com<IShellDispatch2> shell;
  if (FAILED(application->QueryInterface(IID_IShellDispatch2, shell.putVoid()))) return "IShellDispatch2";

  // This BSTR is freed by hand below; the verb's BSTR is freed by its Variant's destructor through
  // VariantClear.
  BSTR file = SysAllocString(url.c_str());
  if (!file) return "SysAllocString";
  // arguments and folder stay VT_EMPTY from VariantInit, so no parameters and no working folder
  // are passed.
  Variant arguments, folder, verb, show;
  verb.v.vt = VT_BSTR;
  verb.v.bstrVal = SysAllocString(L"open");
  show.v.vt = VT_I4;
  show.v.lVal = SW_SHOWNORMAL;
  const HRESULT rc = shell->ShellExecute(file, arguments.v, folder.v, verb.v, show.v);
  SysFreeString(file);
  // The empty string is the success signal that open() tests.
  return SUCCEEDED(rc) ? std::string() : "IShellDispatch2::ShellExecute";
}

bool Win32UrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  const std::string failed = openThroughDesktopShell(widen(url));
  if (!failed.empty()) logWarn("web page: not opened through the desktop's shell (" + failed + " failed)");
  return failed.empty();
}

}  // namespace zq::win32
