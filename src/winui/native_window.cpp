/*
 * Implements the top-level window base: registering the class, creating windows and child
 * controls, layout scaling, fonts, tooltips and message routing. `createWindow` passes `this` to
 * `CreateWindowExW`; `windowProc` stores it in `GWLP_USERDATA` on `WM_NCCREATE` and sends later
 * messages to `route`. `route` dispatches commands, menus and notifications to handlers kept in
 * maps keyed by control or menu id, colours texts from `styles_`, and passes the rest to the
 * virtual `handleMessage`. Layout pixels become screen pixels through one process-wide scale,
 * which `fitLayout` may set once. The font caches are created at the scale current on their first
 * use, so `fitLayout` must run before any font is requested.
 */
#include "winui/native_window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/window_fit.h"
#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"
#include "winui/screen_monitors.h"

namespace zq::winui {

// Clears the stored pointer before `DestroyWindow`, so messages sent during destruction reach
// `DefWindowProcW` through `windowProc`'s null check instead of a partly destroyed object.
NativeWindow::~NativeWindow() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

namespace {

// Screen pixels per layout pixel, in thousandths; the system DPI's until fitLayout.
int& scaleThousandths() {
  // Initialised on first use from the system DPI; for example, 144 DPI gives 144*1000/96 = 1500.
  // `fitLayout` overwrites it through the returned reference.
  static int thousandths = systemDpi() * 1000 / 96;
  return thousandths;
}

RECT toRect(const ScreenRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

// `MulDiv` rounds to the nearest pixel: 12 layout pixels at 1500 give 18.
int NativeWindow::scale(int designPixels) { return MulDiv(designPixels, scaleThousandths(), 1000); }

int NativeWindow::layoutPixels(int screenPixels) {
  // Rounds up by adding divisor minus one: 100 screen pixels at 1500 give (100000+1499)/1500 = 67.
  return (screenPixels * 1000 + scaleThousandths() - 1) / scaleThousandths();
}

namespace {

std::wstring captionOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(control, text.data(), length + 1))));
  return text;
}

// The room a check box's or radio button's mark takes before its caption: the
// system's size and a small gap. None for other controls.
int markWidth(HWND control) {
  // Sixteen characters are enough for "Button"; a longer class name is cut off and does not match.
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
  const bool marked = lstrcmpiW(cls, L"Button") == 0 &&
                      (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                       type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE);
  // The 4-pixel gap is scaled by the system DPI rather than the layout scale: 4 at 96 DPI, 6 at
  // 144.
  return marked ? GetSystemMetrics(SM_CXMENUCHECK) + MulDiv(4, systemDpi(), 96) : 0;
}

}  // namespace

int NativeWindow::captionWidth(HWND control) {
  const std::wstring text = captionOf(control);
  HDC dc = GetDC(control);
  // Selects the control's own font, because a fresh DC from `GetDC` holds the default font. The
  // previous object is restored before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return (r.right - r.left) + markWidth(control);
}

int NativeWindow::captionLines(HWND control, int width) {
  const std::wstring text = captionOf(control);
  if (text.empty()) return 1;
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  // The width available for text is the scaled control width minus the mark, clamped to at least 1
  // pixel so `DT_WORDBREAK` never measures into a zero-width rectangle.
  RECT r{0, 0, std::max(1, scale(width) - markWidth(control)), 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK);
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(dc, &metrics) && metrics.tmHeight > 0;
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (!measured) {
    logWarn("layout: no text metrics for a caption's lines; it is taken as one line");
    return 1;
  }
  // Rounds the wrapped height to whole lines: a height of 37 with a line height of 18 gives
  // (37+9)/18 = 2.
  return std::max(1, static_cast<int>((r.bottom - r.top + metrics.tmHeight / 2) / metrics.tmHeight));
}

void NativeWindow::fitLayout(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, bool menu,
                             int extraScreenHeight) {
  RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle leaves only the frame, caption and menu sizes, as negative
  // left/top and positive right/bottom. Their spans are the fixed, unscaled part of the window
  // size.
  AdjustWindowRectEx(&frame, style, menu ? TRUE : FALSE, exStyle);
  // No window exists yet: the first one opens on the primary monitor.
  const std::vector<Monitor> monitors = displayMonitors();
  const Monitor& monitor = *monitorFor(monitors, std::nullopt);
  const LayoutFit fit{.dpi = monitor.dpi,
                      .designWidth = clientWidth,
                      .designHeight = clientHeight,
                      .fixedWidth = frame.right - frame.left,
                      .fixedHeight = frame.bottom - frame.top + extraScreenHeight,
                      .workArea = monitor.workArea};
  const double factor = layoutScale(fit);
  // Stored in thousandths, truncated: a factor of 1.3337 becomes 1333.
  scaleThousandths() = static_cast<int>(factor * 1000);
  logInfo("layout: " + std::to_string(fit.dpi) + " DPI, work area " + std::to_string(fit.workArea.width()) + "x" +
          std::to_string(fit.workArea.height()) + " of the primary monitor (" +
          std::to_string(monitors.size()) + " in all), scale " + std::to_string(scaleThousandths()) +
          "/1000" + (factor < fit.dpi / 96.0 ? " (reduced to fit the work area)" : ""));
}

RECT NativeWindow::keptOnScreen(const RECT& frame, HWND owner) {
  const ScreenRect own = toScreenRect(frame);
  // An owner's placement decides the monitor when there is one; otherwise the frame's own
  // rectangle does.
  const Monitor monitor = monitorAt(owner ? placeOf(owner) : std::optional<ScreenRect>(own));
  return toRect(keptInWorkArea(own.left, own.top, own.width(), own.height(), monitor.workArea));
}

void NativeWindow::bringBackOntoAMonitor() {
  // A minimised window's frame is parked off the screens; Windows restores it to its restored frame.
  RECT frame;
  if (IsIconic(hwnd_) || !GetWindowRect(hwnd_, &frame)) return;
  const ScreenRect was = toScreenRect(frame);
  // `reshownFrame` returns the frame unchanged when it still lies on a monitor, so the move below
  // happens only for a lost one. It moves without resizing, reordering or activating.
  const ScreenRect now = reshownFrame(displayMonitors(), was);
  if (now == was) return;
  logInfo("window shown again on the primary monitor: its monitor is gone (it was at " + std::to_string(was.left) +
          "," + std::to_string(was.top) + ")");
  SetWindowPos(hwnd_, nullptr, now.left, now.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT NativeWindow::normalFont() {
  // Created once, at the scale in effect on the first call, and never deleted. The negative height
  // asks GDI for a character height, not a cell height.
  static HFONT font = CreateFontW(-scale(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  return font;
}

HFONT NativeWindow::boldFont(int pixelHeight) {
  // One font per pixel height, created on first request at the scale then in effect and kept for
  // the process.
  static std::map<int, HFONT> fonts;
  HFONT& font = fonts[pixelHeight];
  if (!font)
    font = CreateFontW(-scale(pixelHeight), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  return font;
}

RECT NativeWindow::centredFrame(int w, int h, DWORD style, DWORD exStyle, bool menu, HWND owner) {
  // Scales the client size first, then grows it to the full frame for these styles, so the client
  // area gets the requested size.
  RECT r{0, 0, scale(w), scale(h)};
  AdjustWindowRectEx(&r, style, menu ? TRUE : FALSE, exStyle);
  return toRect(centredInWorkArea(r.right - r.left, r.bottom - r.top, monitorAt(placeOf(owner)).workArea));
}

bool NativeWindow::createWindow(const wchar_t* className, DWORD style, DWORD exStyle, const RECT& frame, HWND owner,
                                HMENU menu) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // Registers the class only if this module has not registered it yet, so several windows share
  // one class. The icon is resource 1 of the executable.
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &NativeWindow::windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    RegisterClassExW(&wc);
  }
  // `this` travels as the creation parameter and is picked up on `WM_NCCREATE`; `hwnd_` is set
  // there as well as here.
  hwnd_ = CreateWindowExW(exStyle, className, L"", style, frame.left, frame.top, frame.right - frame.left,
                          frame.bottom - frame.top, owner, menu, GetModuleHandleW(nullptr), this);
  return hwnd_ != nullptr;
}

HWND NativeWindow::addControl(const wchar_t* cls, DWORD style, int x, int y, int w, int h, HWND parent,
                              DWORD exStyle) {
  // Ids start at 100 and increase per window. `onCommand` and `onNotify` find a control's handler
  // by this id.
  const int id = nextControlId_++;
  HWND control = CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | style, scale(x), scale(y), scale(w), scale(h),
                                 parent ? parent : hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // The font is set without redrawing, since the control has only just been created.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(normalFont()), FALSE);
  return control;
}

void NativeWindow::setTabOrder(std::initializer_list<HWND> controls) {
  HWND before = nullptr;
  for (HWND control : controls) {
    // Each control is placed directly after the previous one in the z-order, which dialog
    // navigation follows for Tab. The first control keeps its place.
    if (before) SetWindowPos(control, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    before = control;
  }
}

HWND NativeWindow::defaultButton() const {
  // Walks only direct children, in z-order, and returns the first match.
  for (HWND c = GetWindow(hwnd_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(c, GWL_STYLE);
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    if (lstrcmpiW(cls, L"Button") == 0 && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && (style & WS_VISIBLE) &&
        IsWindowEnabled(c))
      return c;
  }
  return nullptr;
}

void NativeWindow::onCommand(HWND control, std::function<void(int)> handler) {
  // One handler per control id; registering again for the same control replaces the earlier
  // handler.
  commands_[GetDlgCtrlID(control)] = std::move(handler);
}

void NativeWindow::onMenu(UINT id, std::function<void()> handler) { menus_[id] = std::move(handler); }

void NativeWindow::onNotify(HWND control, std::function<LRESULT(NMHDR*)> handler) {
  notifies_[GetDlgCtrlID(control)] = std::move(handler);
}

void NativeWindow::setTextStyle(HWND control, COLORREF color, bool useColor, bool bold) {
  // A control without `setFontPixels` uses 12 pixels, and at 12 a non-bold text shares
  // `normalFont`.
  const int px = fontPixels_.count(control) ? fontPixels_[control] : 12;
  HFONT font = bold ? boldFont(px) : (px == 12 ? normalFont() : plainFont(px));
  styles_[control] = TextStyle{color, useColor, bold};
  if (reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)) != font)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // Always invalidates, since a colour change alone changes no font and needs a repaint for
  // `WM_CTLCOLOR*` to apply.
  InvalidateRect(control, nullptr, TRUE);
}

void NativeWindow::setFontPixels(HWND control, int px) {
  // Recorded so a later `setTextStyle` keeps this size, including its bold variant.
  fontPixels_[control] = px;
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(plainFont(px)), TRUE);
}

HFONT NativeWindow::plainFont(int pixelHeight) {
  static std::map<int, HFONT> fonts;
  HFONT& font = fonts[pixelHeight];
  if (!font)
    font = CreateFontW(-scale(pixelHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  return font;
}

void NativeWindow::setHint(HWND control, const std::string& hint) {
  const std::wstring text = win32::widen(hint);
  auto known = hints_.find(control);
  // An unchanged hint returns early, so repeated model notifications send no tooltip messages.
  if (known != hints_.end() && known->second == text) return;
  if (!tooltips_) {
    // The tooltip window is created lazily on the first hint and owned by this window.
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                                0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, scale(420));  // long hints wrap at their line breaks
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // With `TTF_IDISHWND`, `uId` is the control's handle and the tool covers the whole control;
  // `TTF_SUBCLASS` lets the tooltip see the control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  std::wstring shown;  // tooltips break lines at CR LF
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Inserts CR only before a bare LF: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) shown.push_back(L'\r');
    shown.push_back(text[i]);
  }
  tool.lpszText = shown.data();
  // Add, delete or update is chosen from whether the control already had a hint and whether the
  // new text is empty. An empty hint for a control that had none sends nothing.
  if (known == hints_.end()) {
    if (!text.empty()) SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else if (text.empty()) {
    SendMessageW(tooltips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(tooltips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  if (text.empty()) hints_.erase(control);
  else hints_[control] = text;
}

LRESULT NativeWindow::route(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case DM_GETDEFID:
      // Enter, through IsDialogMessage, presses the default button (its
      // BN_CLICKED); a window without one gets IDOK.
      if (HWND button = defaultButton()) return MAKELRESULT(GetDlgCtrlID(button), DC_HASDEFID);
      break;
    case WM_SHOWWINDOW:
      // Shown by ShowWindow (not by its owner coming back): hidden in the tray, it
      // may have been left where a monitor has since been taken away.
      if (wp && lp == 0) bringBackOntoAMonitor();
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // `lp` is 0 for menu and accelerator commands; control commands carry the control's handle.
      if (lp == 0) {
        auto it = menus_.find(static_cast<UINT>(id));
        if (it != menus_.end()) {
          auto handler = it->second;  // the handler may rebuild the menus
          handler();
          return 0;
        }
        break;
      }
      auto it = commands_.find(id);
      if (it != commands_.end()) {
        auto handler = it->second;
        // The handler is copied here too, because it may replace its own map entry while running.
        handler(HIWORD(wp));
        return 0;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      auto it = notifies_.find(static_cast<int>(hdr->idFrom));
      // Calls the stored handler directly from the map, without a copy.
      if (it != notifies_.end()) return it->second(hdr);
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto it = styles_.find(reinterpret_cast<HWND>(lp));
      // Only controls styled with `useColor` get the colour and the button-face brush; all others
      // fall through to default painting.
      if (it != styles_.end() && it->second.useColor) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, it->second.color);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    default:
      break;
  }
  // Every message, handled or not, that did not return above reaches the derived window's
  // `handleMessage`.
  return handleMessage(msg, wp, lp);
}

LRESULT NativeWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) { return defaultProc(msg, wp, lp); }

LRESULT CALLBACK NativeWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages arriving before `WM_NCCREATE`, and after the destructor clears the pointer, find no
  // object and go to `DefWindowProcW`.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    auto* self = static_cast<NativeWindow*>(create->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->route(msg, wp, lp);
}

}  // namespace zq::winui
