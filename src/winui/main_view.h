#pragma once
// The main window as a native window over the program's logic
// (ProgramParts / MainForm): fixed client area of 791 x 603 pixels with the
// controls at fixed places, the main menu mainMenu, the tray menu trayMenu
// and the status bar dialStatusBar. Every event goes through the event boundary.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "app/program_parts.h"
#include "platform/win32/win32_system_events.h"
#include "winui/frame_bar.h"
#include "winui/line_table.h"
#include "winui/native_binding.h"
#include "winui/native_window.h"
#include "winui/web_pane.h"
#include "winui/win_tray.h"

namespace zq::winui {

class PingView;

class MainView : public NativeWindow {
 public:
  static constexpr int kClientWidth = 791;
  static constexpr int kClientHeight = 603;
  static constexpr int kStatusBarHeight = 22;  // about, in layout pixels (the real one follows its font)

  // Sizes the layout for this screen (NativeWindow::fitLayout); before any window exists.
  static void fitLayoutToScreen();

  // Builds the window over `parts` (which outlives it) and gives the main
  // form its close and minimise hooks. The window forwards its power and
  // clock messages to `systemEvents` (may be null), which outlives it.
  MainView(AppContext& ctx, HttpClient& pageHttp, ProgramParts& parts, WinTray& tray,
           win32::Win32SystemEvents* systemEvents = nullptr);
  ~MainView() override;

  ProgramParts& parts() { return *parts_; }
  MainForm& form() { return parts_->mainForm; }

  // The creation handler: caption, modal login, dialer, tray (onCreate).
  void runFormCreate();
  // The windows made after the main window (the ping test window).
  void createLaterWindows();
  // Shows the window; the first show runs onShow.
  void show();
  // Asks to close, as the close box does.
  void requestClose();
  // Another start of the client asked this one to come forward.
  void bringForward();

  HWND lineTable() const { return table_ ? table_->control() : nullptr; }
  // The reason the window gave Windows for holding the end of the session up;
  // empty when it holds nothing up.
  const std::wstring& sessionEndReason() const { return sessionEndReason_; }

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void build();
  void buildLineGroup();
  void buildOptionGroup();
  // The option rows fitted to their current captions, the group around them
  // and the news page below it.
  void layOutOptionRows();
  void buildBottomPanel();
  void buildMenus();
  void showTrayMenu();
  void holdSessionEnd(const std::string& reason);
  void releaseSessionEnd();
  void bindPage(BrowserPane& model, WebPane& pane);

  AppContext& ctx_;
  HttpClient& pageHttp_;
  WinTray& tray_;
  win32::Win32SystemEvents* systemEvents_;
  NativeBinder binder_;
  ProgramParts* parts_;
  std::unique_ptr<WebPane> bannerView_, newsView_;
  std::unique_ptr<FrameBar> areaBar_;
  std::unique_ptr<LineTable> table_;
  std::unique_ptr<PingView> ping_;
  // The controls of each option row, left to right as the layout gives them.
  std::vector<std::vector<HWND>> optionRows_;
  HWND optionsGroup_ = nullptr;
  HWND lineSearchEdit_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menu_ = nullptr;
  HMENU trayMenu_ = nullptr;
  int statusHeight_ = 0;
  bool shown_ = false;
  bool closing_ = false;
  std::wstring sessionEndReason_;  // the end of the session is held up with it
};

}  // namespace zq::winui
