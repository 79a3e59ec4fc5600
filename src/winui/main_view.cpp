#include "winui/main_view.h"

#include <commctrl.h>

#include "controls/listeners.h"
#include "controls/main_option_rows.h"
#include "controls/window_fit.h"
#include "platform/diag_log.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_instance_claim.h"
#include "winui/ping_view.h"
#include "winui/screen_monitors.h"

namespace zq::winui {

namespace {
// Fixed single border: system menu and minimise box, no maximise, no resizing.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
}  // namespace

MainView::MainView(AppContext& ctx, HttpClient& pageHttp, ProgramParts& parts, WinTray& tray,
                   win32::Win32SystemEvents* systemEvents)
    : ctx_(ctx), pageHttp_(pageHttp), tray_(tray), systemEvents_(systemEvents), binder_(*this, ctx.dialogs),
      parts_(&parts) {
  MainFormShell& shell = parts.mainForm.shell();
  shell.close = [this] { requestClose(); };
  shell.minimize = [this] { ShowWindow(hwnd(), SW_MINIMIZE); };
  // Shown by Windows beside the window while the end of the session waits
  // for it. Raised from the first recorded network change on: Windows ends a
  // program without a visible window (the client in the tray) a few seconds
  // into the end of the session unless it gave its reason before the end began.
  shell.holdSessionEnd = [this](const std::string& reason) { holdSessionEnd(reason); };
  shell.releaseSessionEnd = [this] { releaseSessionEnd(); };

  menu_ = CreateMenu();
  createWindow(L"ZqMainWindow", kMainStyle, kExStyle, centredFrame(kClientWidth, kClientHeight + kStatusBarHeight, kMainStyle, kExStyle, true),
               nullptr, menu_);
  // The top-level window gets the power and clock broadcasts (see handleMessage).
  if (systemEvents_) systemEvents_->attachWindow(hwnd());
  build();
  SetWindowTextW(hwnd(), win32::widen(ctx_.main.caption.empty() ? ctx_.appTitle() : ctx_.main.caption).c_str());
}

namespace {

// The height of a status bar with a font of `fontPixels` (the main window's
// font at that size): it follows its font, plus edges of the system's size.
int statusBarHeightWithFont(int fontPixels) {
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, probe, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  HFONT font = CreateFontW(-fontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Tahoma");
  SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageW(bar, WM_SIZE, 0, 0);
  RECT r{0, 0, 0, 0};
  const bool measured = bar && GetWindowRect(bar, &r);
  if (probe) DestroyWindow(probe);
  DeleteObject(font);
  if (!measured) logWarn("layout: no status bar to measure; its height is taken as the layout's");
  return measured ? r.bottom - r.top : MulDiv(MainView::kStatusBarHeight, fontPixels, 12);
}

}  // namespace

void MainView::holdSessionEnd(const std::string& reason) {
  sessionEndReason_ = win32::widen(reason);
  if (!ShutdownBlockReasonCreate(hwnd(), sessionEndReason_.c_str()))
    logWarn("session end: no reason shown for holding it up (ShutdownBlockReasonCreate, error " +
            std::to_string(GetLastError()) + ")");
}

void MainView::releaseSessionEnd() {
  if (sessionEndReason_.empty()) return;
  sessionEndReason_.clear();
  if (!ShutdownBlockReasonDestroy(hwnd()))
    logWarn("session end: ShutdownBlockReasonDestroy failed (error " + std::to_string(GetLastError()) + ")");
}

void MainView::fitLayoutToScreen() {
  // The main window is the largest. Its status bar is as tall as its font
  // makes it, and no taller than at the DPI's own scale (the largest the
  // layout gets): that height is counted in screen pixels, with the frame.
  const int fontAtDpiScale = MulDiv(12, systemDpi(), 96);
  fitLayout(kClientWidth, kClientHeight, kMainStyle, kExStyle, true, statusBarHeightWithFont(fontAtDpiScale));
}

MainView::~MainView() {
  // The program's parts outlive the window: they must not call back into it.
  MainFormShell& shell = parts_->mainForm.shell();
  shell.close = nullptr;
  shell.minimize = nullptr;
  shell.holdSessionEnd = nullptr;
  shell.releaseSessionEnd = nullptr;
  if (systemEvents_) systemEvents_->attachWindow(nullptr);
  ping_.reset();
  if (trayMenu_) DestroyMenu(trayMenu_);
}

void MainView::build() {
  MainControls& m = ctx_.main;
  bannerView_ = std::make_unique<WebPane>(hwnd(), 0, 1, 790, 75, pageHttp_, ctx_.scheduler);
  bindPage(form().bannerView, *bannerView_);

  areaBar_ = std::make_unique<FrameBar>(*this, 1, 83, 112, 482, m.areaBar,
                                   [&m](int title) { m.areaBar.clickTitle(title); }, ctx_.dialogs);

  // Made in the order Tab visits them: area, line, mode, connect, disconnect,
  // options, then the search and the list.
  buildLineGroup();

  // The connect buttons stand out in a bold 15-pixel font.
  m.connectButton.setBold(true);
  m.disconnectButton.setBold(true);
  HWND conn = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 500, 93, 130, 45);
  HWND disconn = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 647, 93, 130, 45);
  setFontPixels(conn, 15);
  setFontPixels(disconn, 15);
  binder_.button(m.connectButton, conn);
  binder_.button(m.disconnectButton, disconn);

  buildOptionGroup();

  lineSearchEdit_ = addControl(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, 116, 162, 306, 22, nullptr, WS_EX_CLIENTEDGE);
  binder_.edit(m.lineSearchEdit, lineSearchEdit_);
  HWND search = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 426, 162, 58, 22);
  binder_.button(m.lineSearchButton, search);

  table_ = std::make_unique<LineTable>(*this, 114, 187, 370, 378, parts_->lineList, parts_->lineSelection, m, ctx_.dialogs);
  binder_.common(m.lineTable, table_->control());

  // Below the option group, as tall as the group leaves it.
  const LayoutRect news = MainOptionLayout(optionRowShapes(mainOptionRows())).newsPage();
  newsView_ = std::make_unique<WebPane>(hwnd(), news.x, news.y, news.width, news.height, pageHttp_, ctx_.scheduler);
  bindPage(form().newsView, *newsView_);
  layOutOptionRows();

  buildBottomPanel();

  statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(normalFont()), FALSE);
  SendMessageW(statusBar_, WM_SIZE, 0, 0);  // its height follows the font set
  binder_.statusBar(m.dialStatusBar, statusBar_, {395, -1});
  RECT bar;
  GetWindowRect(statusBar_, &bar);
  statusHeight_ = bar.bottom - bar.top;

  buildMenus();

  // Client area fixed; the frame adds the menu bar and the status bar.
  RECT frame = centredFrame(kClientWidth, kClientHeight, kMainStyle, kExStyle, true);
  frame.top -= statusHeight_ / 2;  // the status bar's height is in screen pixels already
  frame.bottom += statusHeight_ - statusHeight_ / 2;
  frame = keptOnScreen(frame);
  SetWindowPos(hwnd(), nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainView::buildLineGroup() {
  MainControls& m = ctx_.main;
  // Inside the group box lineGroup at (114, 80), 370 x 76.
  const int gx = 114, gy = 80;
  HWND lineBoxLabel = addControl(L"STATIC", SS_LEFT | SS_CENTERIMAGE, gx + 6, gy + 14, 46, 22);
  binder_.label(m.lineBoxLabel, lineBoxLabel);
  HWND ip = addControl(L"COMBOBOX", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, gx + 52, gy + 14, 150, 300);
  binder_.comboBox(m.lineBox, ip);
  HWND pingLineButton = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, gx + 206, gy + 13, 78, 24);
  binder_.button(m.pingLineButton, pingLineButton);
  HWND speed = addControl(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, gx + 287, gy + 13, 78, 24);
  binder_.button(m.batchTestButton, speed);

  HWND modeLabel = addControl(L"STATIC", SS_LEFT | SS_CENTERIMAGE, gx + 6, gy + 46, 58, 22);
  binder_.label(m.modeLabel, modeLabel);
  // The two mode radios are one group, ended by the check box after them: Tab
  // enters it once (the binding keeps the tab stop on the checked radio), the
  // arrow keys move inside it.
  HWND pptp = addControl(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, gx + 64, gy + 46, 76, 22);
  HWND l2tp = addControl(L"BUTTON", BS_RADIOBUTTON, gx + 142, gy + 46, 76, 22);
  const std::string modeHint =
      "模式一连接：最常用的连接方式，连接速度快而稳定，适合大部分网络\n模式二连接：适合少数网吧网/教育网/铁通网/公司局域网等多样化网络";
  m.pptpRadio.setHint(modeHint);
  m.l2tpRadio.setHint(modeHint);
  binder_.radio(m.pptpRadio, {&m.pptpRadio, &m.l2tpRadio}, pptp);
  binder_.radio(m.l2tpRadio, {&m.pptpRadio, &m.l2tpRadio}, l2tp);
  HWND strong = addControl(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, gx + 222, gy + 46, 144, 22);
  binder_.checkBox(m.encryptionCheck, strong);

  HWND group = addControl(L"BUTTON", BS_GROUPBOX, gx, gy, 370, 76);
  SetWindowPos(group, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainView::buildOptionGroup() {
  MainControls& m = ctx_.main;
  // Made at their designed places, row by row, in the order Tab visits them;
  // layOutOptionRows then fits them to their captions.
  const std::vector<MainOptionRow>& rows = mainOptionRows();
  const MainOptionLayout layout(optionRowShapes(rows));
  const LayoutRect frame = layout.group();
  auto add = [&](const wchar_t* cls, DWORD style, const LayoutRect& r, DWORD ex = 0) {
    return addControl(cls, style, frame.x + r.x, frame.y + r.y, r.width, r.height, nullptr, ex);
  };
  optionRows_.clear();
  for (int i = 0; i < layout.rows(); ++i) {
    const MainOptionRow& row = rows[i];
    const std::vector<LayoutRect> at = layout.controls(i);
    std::vector<HWND> controls;
    // A check box alone wraps onto more lines where its caption needs them (layOutOptionRows).
    const DWORD wrapping =
        row.shape.kind == OptionRowKind::check ? BS_MULTILINE | (row.markAtTop ? BS_TOP : 0) : 0;
    controls.push_back(add(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | wrapping, at[0]));
    binder_.checkBox(m.*row.check, controls.back());
    if (row.shape.kind == OptionRowKind::checkWithBox) {
      ComboBox& box = m.*row.box;
      LayoutRect withList = at[1];
      withList.height = MainOptionLayout::kBoxWithListHeight;
      controls.push_back(
          add(L"COMBOBOX", WS_TABSTOP | (box.freeText() ? CBS_DROPDOWN : CBS_DROPDOWNLIST) | WS_VSCROLL, withList));
      binder_.comboBox(box, controls.back());
    } else if (row.shape.kind == OptionRowKind::checkWithInterval) {
      controls.push_back(add(L"STATIC", SS_LEFT | SS_CENTERIMAGE, at[1]));
      binder_.label(m.*row.intervalLabel, controls.back());
      HWND seconds = add(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, at[2], WS_EX_CLIENTEDGE);
      controls.push_back(seconds);
      binder_.edit(m.*row.secondsEdit, seconds);
      // Grey while the box is empty (the edit control of common controls 6, which the manifest asks for).
      if (row.secondsPlaceholder &&
          !SendMessageW(seconds, EM_SETCUEBANNER, TRUE,
                        reinterpret_cast<LPARAM>(win32::widen(row.secondsPlaceholder).c_str())))
        logWarn("main window: the box " + (m.*row.secondsEdit).name() +
                " shows no placeholder (EM_SETCUEBANNER refused)");
      controls.push_back(add(L"STATIC", SS_LEFT | SS_CENTERIMAGE, at[3]));
      binder_.label(m.*row.secondsLabel, controls.back());
    }
    optionRows_.push_back(std::move(controls));
  }

  optionsGroup_ = addControl(L"BUTTON", BS_GROUPBOX, frame.x, frame.y, frame.width, frame.height);
  SetWindowPos(optionsGroup_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The captions change with the language: the rows are fitted to them again.
  for (TextControl* caption : optionCaptions(m)) addListener(caption->onChanged, [this] { layOutOptionRows(); });
  layOutOptionRows();
}

namespace {

// A check box alone has its mark at the top of the row (BS_TOP) where its
// caption wraps, beside the first line rather than centred on the lines, or
// where its row asks for it there anyway.
void keepMarkBesideFirstLine(HWND check, bool atTop) {
  const LONG style = GetWindowLongW(check, GWL_STYLE);
  if (((style & BS_TOP) != 0) == atTop) return;
  SetWindowLongW(check, GWL_STYLE, atTop ? style | BS_TOP : style & ~BS_TOP);
  InvalidateRect(check, nullptr, TRUE);
}

}  // namespace

void MainView::layOutOptionRows() {
  if (!optionsGroup_) return;  // not built yet
  const std::vector<MainOptionRow>& rows = mainOptionRows();
  const MainOptionLayout layout = MainOptionLayout::wrappedToCaptions(
      optionRowShapes(rows), [this](int row, int width) { return captionLines(optionRows_[row][0], width); });
  const LayoutRect frame = layout.group();
  for (int i = 0; i < layout.rows(); ++i) {
    const std::vector<HWND>& controls = optionRows_[i];
    if (layout.kind(i) == OptionRowKind::check)
      keepMarkBesideFirstLine(controls[0], rows[i].markAtTop || layout.extraLines(i) > 0);
    std::vector<int> needed;
    for (std::size_t j = 0; j < controls.size(); ++j)
      needed.push_back(MainOptionLayout::captioned(layout.kind(i), static_cast<int>(j))
                           ? layoutPixels(captionWidth(controls[j]))
                           : 0);
    const std::vector<LayoutRect> placed = layout.fittedControls(i, needed);
    for (std::size_t j = 0; j < controls.size(); ++j) {
      const LayoutRect& r = placed[j];
      const bool box = layout.kind(i) == OptionRowKind::checkWithBox && j == 1;
      MoveWindow(controls[j], scale(frame.x + r.x), scale(frame.y + r.y), scale(r.width),
                 scale(box ? MainOptionLayout::kBoxWithListHeight : r.height), TRUE);
    }
  }
  MoveWindow(optionsGroup_, scale(frame.x), scale(frame.y), scale(frame.width), scale(frame.height), TRUE);
  if (newsView_ && newsView_->control()) {
    const LayoutRect news = layout.newsPage();
    MoveWindow(newsView_->control(), scale(news.x), scale(news.y), scale(news.width), scale(news.height), TRUE);
  }
}

void MainView::buildBottomPanel() {
  MainControls& m = ctx_.main;
  // statusPanel at (1, 566), 788 x 38. Status texts can be long (dial errors), so the
  // status line gets the widest slot. Two rows of 18 pixels: a line of the
  // window's font with its descenders, also where the font rounds up.
  const int px = 1, py = 566;
  binder_.label(m.statusLabel, addControl(L"STATIC", SS_LEFT | SS_ENDELLIPSIS, px + 6, py + 1, 330, 18));
  binder_.label(m.connectedLineLabel, addControl(L"STATIC", SS_LEFT | SS_ENDELLIPSIS, px + 340, py + 1, 176, 18));
  binder_.label(m.connectedProtocolLabel, addControl(L"STATIC", SS_LEFT, px + 520, py + 1, 124, 18));
  binder_.label(m.localIpLabel, addControl(L"STATIC", SS_LEFT, px + 648, py + 1, 138, 18));
  binder_.label(m.accountLabel, addControl(L"STATIC", SS_LEFT | SS_ENDELLIPSIS, px + 6, py + 19, 384, 18));
  binder_.label(m.trafficLabel, addControl(L"STATIC", SS_LEFT | SS_ENDELLIPSIS, px + 396, py + 19, 386, 18));
  HWND panel = addControl(L"STATIC", SS_ETCHEDFRAME, px, py, 788, 38);
  SetWindowPos(panel, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MainView::buildMenus() {
  MainControls& m = ctx_.main;
  // Items the menu model hides are left out of the native menus.
  auto item = [this](HMENU menu, MenuItem& model) {
    if (!model.visible()) return;
    const UINT id = newMenuId();
    AppendMenuW(menu, MF_STRING, id, L"");
    binder_.menuItem(model, menu, id, false);
  };
  auto submenu = [this](HMENU parent, MenuItem& model) -> HMENU {
    HMENU sub = CreatePopupMenu();
    if (!model.visible()) return sub;  // built but never attached
    AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"");
    binder_.menuItem(model, parent, static_cast<UINT>(GetMenuItemCount(parent) - 1), true);
    return sub;
  };

  HMENU accountMenu = submenu(menu_, m.accountMenu);
  for (MenuItem* model : {&m.topUpItem, &m.changePasswordItem, &m.loginQueryItem}) item(accountMenu, *model);
  HMENU helpMenu = submenu(menu_, m.helpMenu);
  for (MenuItem* model : {&m.tutorialItem, &m.faqItem, &m.userNoticeItem, &m.newsItem, &m.aboutItem}) item(helpMenu, *model);
  HMENU linesMenu = submenu(menu_, m.linesMenu);
  for (MenuItem* model : {&m.refreshLinesItem, &m.forceL2tpItem, &m.advancedSettingsItem, &m.changeLineItem})
    item(linesMenu, *model);
  DrawMenuBar(hwnd());

  trayMenu_ = CreatePopupMenu();
  for (MenuItem* model : {&m.trayShowItem, &m.trayExitItem, &m.trayConnectItem, &m.trayDisconnectItem,
                          &m.trayAdvancedSettingsItem, &m.trayAboutItem})
    item(trayMenu_, *model);

  tray_.onLeftClick = [this] { binder_.run(ctx_.main.window.trayLeftClick); };
  tray_.onRightClick = [this] { showTrayMenu(); };
}

void MainView::showTrayMenu() {
  POINT at;
  GetCursorPos(&at);
  SetForegroundWindow(hwnd());  // so the menu closes when the user clicks elsewhere
  TrackPopupMenu(trayMenu_, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd(), nullptr);
  PostMessageW(hwnd(), WM_NULL, 0, 0);
}

void MainView::bindPage(BrowserPane& model, WebPane& pane) {
  WebPane* p = &pane;
  addListener(model.onChanged, [&model, p] {
    if (p->url() != model.url()) p->navigate(model.url());
  });
  binder_.common(model, pane.control());
}

void MainView::runFormCreate() {
  tray_.attach(hwnd(), LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));
  binder_.run(ctx_.main.window.create);
  SetWindowTextW(hwnd(), win32::widen(ctx_.main.caption).c_str());
}

void MainView::createLaterWindows() {
  if (!ping_) ping_ = std::make_unique<PingView>(parts_->pingForm, ctx_.dialogs, hwnd());
}

void MainView::show() {
  ShowWindow(hwnd(), SW_SHOW);
  UpdateWindow(hwnd());
  // Only the first show counts; coming back from the tray or a minimise does not.
  if (shown_) return;
  shown_ = true;
  binder_.run(ctx_.main.window.show);
}

void MainView::requestClose() { SendMessageW(hwnd(), WM_CLOSE, 0, 0); }

void MainView::bringForward() {
  logInfo("another start of the client asked this one to come forward");
  // Before the main window shows, the login window is the one in front.
  if (ctx_.session.loginOk) {
    // Coming forward is what the tray's show item does.
    binder_.run([this] { ctx_.main.trayShowItem.trigger(); });
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
  }
  HWND front = GetLastActivePopup(hwnd());
  if (!front || !IsWindowVisible(front)) front = hwnd();
  SetForegroundWindow(front);
}

LRESULT MainView::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != 0 && msg == tray_.taskbarCreatedMessage()) {
    tray_.onTaskbarCreated();
    return 0;
  }
  switch (msg) {
    case WM_CLOSE: {
      if (closing_) return 0;
      if (ctx_.scheduler.blocking()) {
        // Sent by another thread while a request waits: asked again once it returns.
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        return 0;
      }
      bool canClose = false;
      binder_.run([&] {
        const auto& query = ctx_.main.window.closeQuery;
        canClose = !query || query();
      });
      if (!canClose) return 0;
      closing_ = true;
      binder_.run(ctx_.main.window.close);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK && lp == 0) {
        // Enter: in the search box it searches, in the list it connects, and
        // typed while the window itself has the focus it connects.
        HWND focus = GetFocus();
        MainControls& m = ctx_.main;
        if (focus == lineSearchEdit_) binder_.run([&m] { m.lineSearchEdit.pressEnter(); });
        else if (table_ && focus == table_->control()) table_->enterPressed();
        else if (focus == nullptr || focus == hwnd()) binder_.run(m.window.enter);
        return 0;
      }
      break;
    case WM_VSCROLL:
      if (areaBar_ && areaBar_->onScroll(reinterpret_cast<HWND>(lp), wp)) return 0;
      break;
    case WinTray::kCallbackMessage:
      tray_.onCallback(lp);
      return 0;
    case WM_SIZE:
      if (statusBar_) SendMessageW(statusBar_, WM_SIZE, 0, 0);
      break;
    case WM_POWERBROADCAST:
    case WM_TIMECHANGE:
      // Handed on as posted work; the answers their documentation asks for.
      if (systemEvents_ && systemEvents_->onWindowMessage(msg, wp, lp)) return msg == WM_POWERBROADCAST ? TRUE : 0;
      break;
    case WM_QUERYENDSESSION:
      return TRUE;  // the exit steps run when the end is certain (WM_ENDSESSION)
    case WM_ENDSESSION:
      // The user logs off or Windows shuts down: the exit steps without any box,
      // within the few seconds Windows waits here; the process then ends.
      if (wp && !closing_) {
        closing_ = true;
        // Windows ends the process soon whatever it waits for: a request still
        // waiting ends with it.
        if (ctx_.scheduler.blocking()) logWarn("the session ends while a request waits: the exit steps run now");
        binder_.run(ctx_.main.window.sessionEnd);
      }
      return 0;
    default:
      if (msg == win32::showYourselfMessage()) {
        bringForward();
        return 0;
      }
      break;
  }
  return NativeWindow::handleMessage(msg, wp, lp);
}

}  // namespace zq::winui
