/*
 * Finds text that does not fit its control, and windows that leave the screen's work area.
 * controlFitProblems walks the window's visible direct children, checks that each lies inside the
 * client area, then measures its text with the control's own font against the room its class
 * leaves: buttons, static texts, combo box items and list view column headers. Each shortfall
 * becomes a FitProblem with the needed and given pixels. frameFitProblems checks the frame against
 * its monitor's work area, and describe turns one problem into a line of text.
 */
#include "control_fit_measure.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace zq::wincheck {

namespace {

// 64 characters hold the class names compared below; a longer name comes back cut short and
// matches none of them.
std::wstring classOf(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  return cls;
}

std::wstring textOf(HWND w) {
  // The buffer is shrunk to the count GetWindowTextW actually copied, which can be less than the
  // reported length.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextW(w, text.data(), static_cast<int>(text.size())))));
  return text;
}

// Case-insensitive, since GetClassNameW returns the class's registered spelling ("Button")
// whatever case the control was created with ("BUTTON").
bool sameClass(const std::wstring& a, const wchar_t* b) { return lstrcmpiW(a.c_str(), b) == 0; }

// A device context with the control's own font selected.
class ControlFont {
 public:
  // A control without a font set (WM_GETFONT gives null) draws with the system font, so that is
  // measured instead. The previous object is kept, to be selected back before the DC is released.
  explicit ControlFont(HWND control) : control_(control), dc_(GetDC(control)) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    old_ = SelectObject(dc_, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  }
  ~ControlFont() {
    SelectObject(dc_, old_);
    ReleaseDC(control_, dc_);
  }
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;

  // One line, "&" marking an access key not drawn where `prefix`.
  int width(const std::wstring& text, bool prefix) const {
    // With DT_CALCRECT nothing is drawn: from zero width, DrawTextW widens the rectangle to the
    // text. Where prefix is set, "&" is not counted and "&&" counts as one character.
    RECT r{0, 0, 0, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
    return r.right - r.left;
  }
  // Word-wrapped within `room`: the widest line (more than `room` when a word
  // does not fit) and the height.
  SIZE wrapped(const std::wstring& text, int room, bool prefix) const {
    // With DT_WORDBREAK the width stays at room unless a single word is wider; the height grows to
    // hold every line.
    RECT r{0, 0, room, 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | (prefix ? 0 : DT_NOPREFIX));
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  int lineHeight() const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    return tm.tmHeight;
  }
  // Scales a length given at 96 DPI to the DC's DPI: at 144 DPI, px(8) is 12.
  int px(int at96) const { return MulDiv(at96, GetDeviceCaps(dc_, LOGPIXELSY), 96); }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

// Adds a problem only when needed exceeds given, so an exact fit passes; name is the class and the
// dialog id, as "Button#0".
struct Measured {
  HWND control;
  std::string name;
  std::vector<FitProblem>& out;

  void check(const std::wstring& text, const char* what, int needed, int given) const {
    if (needed > given) out.push_back(FitProblem{name, win32::narrow(text), what, needed, given});
  }
};

SIZE sizeOf(HWND w) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(w, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void measureButton(const Measured& m, DWORD style) {
  const std::wstring text = textOf(m.control);
  if (text.empty()) return;
  const ControlFont f(m.control);
  const SIZE size = sizeOf(m.control);
  switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
      // The title sits between the frame's corners, a few pixels in on either side.
      m.check(text, "width", f.width(text, true) + 2 * f.px(8), size.cx);
      return;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      // The check mark and a gap take room from the text: a control 100 pixels wide with a
      // 13-pixel mark at 96 DPI leaves 83.
      const int room = size.cx - GetSystemMetrics(SM_CXMENUCHECK) - f.px(4);
      if (style & BS_MULTILINE) {
        const SIZE wrapped = f.wrapped(text, room, true);
        m.check(text, "width", wrapped.cx, room);
        m.check(text, "height", wrapped.cy, size.cy);
      } else {
        m.check(text, "width", f.width(text, true), room);
        m.check(text, "height", f.lineHeight(), size.cy);
      }
      return;
    }
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      // Three edges of padding on each side: with SM_CXEDGE at 2, the text needs 12 pixels more
      // than its width.
      m.check(text, "width", f.width(text, true) + 2 * 3 * GetSystemMetrics(SM_CXEDGE), size.cx);
      m.check(text, "height", f.lineHeight() + 2 * GetSystemMetrics(SM_CYEDGE), size.cy);
      return;
    default:
      return;
  }
}

void measureStatic(const Measured& m, DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  // Only text statics are measured; images, icons and frames are skipped.
  if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return;
  // Long changing texts (status, traffic) end in an ellipsis by design.
  if (style & SS_ELLIPSISMASK) return;
  const std::wstring text = textOf(m.control);
  if (text.empty()) return;
  // With SS_NOPREFIX an "&" is drawn as itself, so it is measured as text.
  const bool prefix = !(style & SS_NOPREFIX);
  const ControlFont f(m.control);
  const SIZE size = sizeOf(m.control);
  // Centred-image, simple and no-wrap statics show one line; the others wrap within their own
  // width.
  if ((style & SS_CENTERIMAGE) || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
    m.check(text, "width", f.width(text, prefix), size.cx);
    m.check(text, "height", f.lineHeight(), size.cy);
  } else {
    const SIZE wrapped = f.wrapped(text, size.cx, prefix);
    m.check(text, "width", wrapped.cx, size.cx);
    m.check(text, "height", wrapped.cy, size.cy);
  }
}

void measureComboBox(const Measured& m) {
  const ControlFont f(m.control);
  // The drop-down arrow, the two edges and 2 pixels take room from the items. Each item is
  // measured as shown in the list, where "&" is plain text.
  const int room = sizeOf(m.control).cx - GetSystemMetrics(SM_CXVSCROLL) - 2 * GetSystemMetrics(SM_CXEDGE) - f.px(2);
  const int count = static_cast<int>(SendMessageW(m.control, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXTLEN leaves out the terminator: one character more is read, then dropped.
    std::wstring item(static_cast<std::size_t>(SendMessageW(m.control, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    SendMessageW(m.control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    item.resize(item.size() - 1);
    m.check(item, "width", f.width(item, false), room);
  }
}

void measureColumnHeaders(const Measured& m) {
  HWND header = ListView_GetHeader(m.control);
  // Views without a header have nothing to measure.
  if (!header) return;
  const ControlFont f(header);
  RECT headerRect{0, 0, 0, 0};
  GetClientRect(header, &headerRect);
  const int count = Header_GetItemCount(header);
  for (int i = 0; i < count; ++i) {
    wchar_t buffer[128] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = buffer;
    item.cchTextMax = 128;
    Header_GetItem(header, i, &item);
    RECT r{0, 0, 0, 0};
    Header_GetItemRect(header, i, &r);
    const std::wstring text = buffer;
    // The header keeps three edges of room on either side of the text, and a
    // sort arrow half the header's height wide beside it.
    const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
    const bool sorted = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
    // A 24-pixel header with SM_CXEDGE at 2 gives a margin of 6 and an arrow of 12 + 6 = 18, so
    // the text needs 30 pixels more than its width.
    const int arrow = sorted ? (headerRect.bottom - headerRect.top) / 2 + margin : 0;
    m.check(text, "width", f.width(text, false) + 2 * margin + arrow, r.right - r.left);
  }
}

struct Walk {
  HWND window;
  std::vector<FitProblem>* out;
};

// EnumChildWindows visits grandchildren too, which the parent test passes over; TRUE on every path
// keeps the walk going to the last child.
BOOL CALLBACK measureChild(HWND control, LPARAM lp) {
  auto* walk = reinterpret_cast<Walk*>(lp);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  if (!(style & WS_VISIBLE)) return TRUE;
  HWND parent = GetParent(control);
  // The parts of a combo box or a list view are measured with their control.
  if (parent != walk->window) return TRUE;
  const std::wstring cls = classOf(control);
  const Measured m{control, win32::narrow(cls) + "#" + std::to_string(GetDlgCtrlID(control)), *walk->out};

  RECT client{0, 0, 0, 0}, r{0, 0, 0, 0};
  GetClientRect(parent, &client);
  GetWindowRect(control, &r);
  // The window rectangle comes in screen coordinates; its two corners are mapped to the parent's
  // client area to compare with the client rectangle.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  // Status bars take no part in the edge checks.
  if (!sameClass(cls, STATUSCLASSNAMEW)) {
    m.check(textOf(control), "inside the client area (right edge)", r.right, client.right);
    m.check(textOf(control), "inside the client area (bottom edge)", r.bottom, client.bottom);
  }

  if (sameClass(cls, L"Button")) measureButton(m, style);
  else if (sameClass(cls, L"Static")) measureStatic(m, style);
  else if (sameClass(cls, L"ComboBox")) measureComboBox(m);
  else if (sameClass(cls, WC_LISTVIEWW)) measureColumnHeaders(m);
  return TRUE;
}

}  // namespace

std::vector<FitProblem> controlFitProblems(HWND window) {
  std::vector<FitProblem> out;
  Walk walk{window, &out};
  // The walk lives on this stack, which is enough: EnumChildWindows calls measureChild for every
  // child before it returns.
  EnumChildWindows(window, &measureChild, reinterpret_cast<LPARAM>(&walk));
  return out;
}

std::vector<FitProblem> frameFitProblems(HWND window) {
  std::vector<FitProblem> out;
  RECT frame{0, 0, 0, 0};
  GetWindowRect(window, &frame);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // MONITOR_DEFAULTTONEAREST gives a monitor even to a window off every screen. The work area
  // leaves out the taskbar.
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  const RECT& work = info.rcWork;
  const std::string title = win32::narrow(textOf(window));
  // A frame that is small enough but shifted off the area is reported too, with needed then no
  // larger than given; each axis gives at most one problem.
  if (frame.left < work.left || frame.right > work.right)
    out.push_back(FitProblem{"frame", title, "inside the work area (width)", frame.right - frame.left,
                             work.right - work.left});
  if (frame.top < work.top || frame.bottom > work.bottom)
    out.push_back(FitProblem{"frame", title, "inside the work area (height)", frame.bottom - frame.top,
                             work.bottom - work.top});
  return out;
}

std::string describe(const FitProblem& p, const std::string& window, const std::string& language,
                     const std::string& screen) {
  // As in: window main, English, 1024x768: Button#3 "Connect" width: needs 90 px, has 80 px.
  return "window " + window + ", " + language + ", " + screen + ": " + p.control + " \"" + p.text + "\" " + p.what +
         ": needs " + std::to_string(p.needed) + " px, has " + std::to_string(p.given) + " px";
}

}  // namespace zq::wincheck
