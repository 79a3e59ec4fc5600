#pragma once
// A top-level window of the native front-end: registers its class once, keeps
// the child controls' handlers by control id, paints texts in their model colour
// and hands every other message to the derived window. Controls are placed at
// fixed pixel positions of a 96 dots-per-inch layout, scaled to the screen.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

namespace zq::winui {

class NativeWindow {
 public:
  NativeWindow() = default;
  virtual ~NativeWindow();
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

  // A child control of a system class ("BUTTON", "EDIT", ...) at x, y with size
  // w x h (layout pixels) inside `parent` (the window itself when null).
  HWND addControl(const wchar_t* cls, DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
                  DWORD exStyle = 0);
  int idOf(HWND control) const { return GetDlgCtrlID(control); }

  // WM_COMMAND notifications of a control (BN_CLICKED, EN_CHANGE, ...).
  void onCommand(HWND control, std::function<void(int code)> handler);
  // WM_COMMAND of a menu item id.
  void onMenu(UINT id, std::function<void()> handler);
  UINT newMenuId() { return nextMenuId_++; }
  // WM_NOTIFY from a control.
  void onNotify(HWND control, std::function<LRESULT(NMHDR*)> handler);

  // Puts `controls` in this order for Tab (and for screen readers, which name
  // an edit box by the label just before it), after the first of them.
  static void setTabOrder(std::initializer_list<HWND> controls);

  // The tooltip shown over a control (empty: none).
  void setHint(HWND control, const std::string& hint);

  // Text colour and boldness of a static text, check box or radio button.
  void setTextStyle(HWND control, COLORREF color, bool useColor, bool bold);

  // A control drawn with a larger font than the window's (its bold variant too).
  void setFontPixels(HWND control, int px);

  // The window's normal and bold fonts (12 px Tahoma, which Wine maps to a CJK font).
  static HFONT normalFont();
  static HFONT boldFont(int pixelHeight = 12);
  static HFONT plainFont(int pixelHeight);

  // Layout pixels (at 96 dots per inch) in pixels of this screen: the layout
  // keeps its proportions at any system DPI, as the manifest says it does,
  // unless fitLayout found the largest window too big for the work area.
  static int scale(int designPixels);
  // Screen pixels in layout pixels, rounded up.
  static int layoutPixels(int screenPixels);

  // The width in screen pixels the control's caption needs with its own font:
  // the text, and for a check box or radio button its mark beside it.
  static int captionWidth(HWND control);
  // The lines the control's caption takes, wrapped at word breaks, in a
  // control `width` layout pixels wide (its mark beside it): at least one.
  static int captionLines(HWND control, int width);

  // Called once before any window exists: scales the layout by the smaller of
  // the DPI's factor and what lets a client area of clientWidth x clientHeight
  // (layout pixels), with these styles' frame and extraScreenHeight screen
  // pixels (a status bar), fit the work area; DPI and work area are those of
  // the primary monitor, where the first window opens.
  static void fitLayout(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu,
                        int extraScreenHeight);

  // Client area of `w` x `h` for the given styles, centred on the work area of
  // the owner's monitor (the primary one without an owner) and never outside it.
  static RECT centredFrame(int w, int h, DWORD style, DWORD exStyle, bool menu, HWND owner = nullptr);
  // The frame moved into the work area of the owner's monitor, or without an
  // owner of the monitor the frame mostly lies on (the primary one when it
  // lies on none), where it is not inside it.
  static RECT keptOnScreen(const RECT& frame, HWND owner = nullptr);

 protected:
  // Creates the window of class `className` (registered on first use).
  bool createWindow(const wchar_t* className, DWORD style, DWORD exStyle, const RECT& frame, HWND owner,
                    HMENU menu = nullptr);
  virtual LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT defaultProc(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT route(UINT msg, WPARAM wp, LPARAM lp);
  // The visible, enabled push button drawn as the default one; null when none.
  HWND defaultButton() const;
  // A window about to show again on no monitor (its own was taken away while
  // it was hidden) moves, centred, to the primary monitor's work area.
  void bringBackOntoAMonitor();

  struct TextStyle {
    COLORREF color;
    bool useColor;
    bool bold;
  };

  HWND hwnd_ = nullptr;
  int nextControlId_ = 100;
  UINT nextMenuId_ = 1000;
  std::map<int, std::function<void(int)>> commands_;
  std::map<UINT, std::function<void()>> menus_;
  std::map<int, std::function<LRESULT(NMHDR*)>> notifies_;
  std::map<HWND, TextStyle> styles_;
  std::map<HWND, int> fontPixels_;
  HWND tooltips_ = nullptr;
  std::map<HWND, std::wstring> hints_;
};

}  // namespace zq::winui
