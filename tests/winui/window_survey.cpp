/*
 * Builds a whole client over the Windows backend, with an HTTP client that returns an empty
 * response to every request, and drives its windows for checks. Parts holds the scheduler,
 * backend, context, program logic and the login and main views; WindowSurvey owns it and creates
 * it only after the layout is fitted to the screen. setLanguage switches the language through the
 * login form's language box. visitAll raises each window in turn and calls the visitor. For modal
 * windows and message boxes it schedules the visit before opening them, so the visit runs inside
 * their own loop and then closes them.
 */
#include "window_survey.h"

#include <functional>
#include <string>
#include <vector>

#include "app/login_form.h"
#include "app/program.h"
#include "connection/phonebook_entry.h"
#include "core/app_context.h"
#include "core/deployment.h"
#include "core/options_check.h"
#include "netconfig/network_notices.h"
#include "platform/ini_document.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "winui/advanced_settings_view.h"
#include "winui/change_password_view.h"
#include "winui/login_view.h"
#include "winui/main_view.h"
#include "winui/update_view.h"
#include "winui/win_dialogs.h"
#include "winui/win_scheduler.h"
#include "winui/win_tray.h"

namespace zq::wincheck {

// No service answers: the windows show what they show before any reply.
class UnansweredHttp : public HttpClient {
 public:
  HttpResponse send(const HttpRequest&) override { return {}; }
};

namespace {

// Two areas of lines, so the area titles, the line box and the list show rows.
constexpr const char* kSurveyCatalogue =
    "[香港]\nHK-01 香港电信=a1,80%,1,1\nHK-02=a2,9%,1,1\n[日本]\nJP-01 东京=b1,1%,1,1\n";

// Returns the first visible window of the standard dialog class "#32770" on this thread, or
// nullptr when none is shown yet.
HWND shownMessageBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM out) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

// Fields are built in declaration order, not in the order of the initializer list. scheduler and
// http come first because backend, platform and ctx are handed them, so reordering the fields
// would pass unbuilt objects to those constructors.
struct WindowSurvey::Parts {
  Parts()
      : backend(win32::makeWin32Backend(scheduler)),
        platform(withHttp(backend->platform())),
        ctx(platform, scheduler, dialogs, tray, deployment, 7),
        boxes([this] { return ctx.appTitle(); }),
        program(ctx, RouteStore{}, [] {}, MainFormShell{}),
        loginForm(ctx, LoginRequests{}, LoginShell{}),
        login(ctx, loginForm, http),
        main(ctx, http, program.parts, winTray) {
    program.windows.setWindows(OptionWindows{
        [this](AdvancedSettingsForm& form, std::function<void()>& close) {
          winui::runAdvancedSettingsView(ctx, form, close, main.hwnd());
        },
        [this](ChangePasswordForm& form, std::function<void()>& close) {
          winui::runChangePasswordView(ctx, form, close, main.hwnd());
        }});
    // The catalogue and session values are set before loadAreas, so the areas come from
    // kSurveyCatalogue: two areas holding three lines.
    main.createLaterWindows();
    program.windows.loadAdvancedSettings();
    ctx.session.loginOk = true;
    ctx.session.mainHost = "127.0.0.1:9";
    ctx.session.lineCatalogue = IniDocument::parse(kSurveyCatalogue);
    program.parts.lineSelection.loadAreas();
    // The interval the user typed; the redial interval left empty shows its placeholder.
    ctx.main.autoChangeSecondsEdit.setText("180");
  }

  // Replaces the backend's HTTP client with the one that never answers, leaving the rest of the
  // platform as the backend made it.
  Platform withHttp(Platform p) {
    p.http = &http;
    return p;
  }

  winui::WinScheduler scheduler;
  UnansweredHttp http;
  std::unique_ptr<win32::Win32Backend> backend;
  Platform platform;
  FakeDialogs dialogs;  // the logic's boxes are recorded; the survey shows its own
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  winui::WinDialogs boxes;
  Program program;
  winui::WinTray winTray;
  LoginForm loginForm;
  winui::LoginView login;
  winui::MainView main;
};

// The layout is fitted first so that every view in Parts is built with the fitted sizes.
WindowSurvey::WindowSurvey() {
  winui::MainView::fitLayoutToScreen();
  parts_ = std::make_unique<Parts>();
}

WindowSurvey::~WindowSurvey() = default;

HWND WindowSurvey::loginWindow() const { return parts_->login.hwnd(); }
HWND WindowSurvey::mainWindow() const { return parts_->main.hwnd(); }
LoginControls& WindowSurvey::loginControls() { return parts_->loginForm.controls; }
MainControls& WindowSurvey::mainControls() { return parts_->ctx.main; }
Program& WindowSurvey::program() { return parts_->program; }
winui::MainView& WindowSurvey::mainView() { return parts_->main; }
std::size_t WindowSurvey::logicBoxes() const { return parts_->dialogs.log.size(); }

// The main window's caption is set here from appTitle, after the language change.
void WindowSurvey::setLanguage(int boxIndex) {
  Parts& p = *parts_;
  p.loginForm.controls.languageBox.setItemIndex(boxIndex);
  p.loginForm.onLanguageBoxChange();
  SetWindowTextW(p.main.hwnd(), win32::widen(p.ctx.appTitle()).c_str());
  // The list's texts follow the language: filled again, as a click on the area title does.
  p.program.parts.lineSelection.areaTitleClick(0);
}

// Four rounds of processMessages, which never waits, each followed by a 25 ms sleep, so paints and
// posted work get about 100 ms.
void WindowSurvey::settle() {
  for (int i = 0; i < 4; ++i) {
    parts_->scheduler.processMessages();
    Sleep(25);
  }
}

void WindowSurvey::visitAll(const std::function<void(const std::string& name, HWND window)>& visit) {
  Parts& p = *parts_;
  // Raises and shows the window, repaints it and its children at once (RDW_UPDATENOW), then
  // settles, so the visitor sees a fully painted window.
  auto onTop = [this](HWND w) {
    SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(w);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    settle();
  };
  // The ping window is found by its class; when it does not exist it is skipped.
  HWND ping = FindWindowW(L"ZqPingWindow", nullptr);

  // The main window is hidden so the login window is visited alone.
  ShowWindow(p.main.hwnd(), SW_HIDE);
  onTop(p.login.hwnd());
  visit("login", p.login.hwnd());
  ShowWindow(p.login.hwnd(), SW_HIDE);

  onTop(p.main.hwnd());
  visit("main", p.main.hwnd());

  if (ping) {
    onTop(ping);
    visit("ping", ping);
    ShowWindow(ping, SW_HIDE);
  }

  // A modal window is visited from inside its own message loop, then closed.
  auto visitModal = [&](const wchar_t* className, const std::string& name, const std::function<void()>& open) {
    // Scheduled 300 ms ahead so the modal window has opened; the visit runs from inside that
    // window's message loop while open() is still running. className and name are copied into the
    // lambda; when no window of the class is found, nothing is visited.
    p.scheduler.schedule(p.scheduler.nowMs() + 300, [&, className, name] {
      HWND w = FindWindowW(className, nullptr);
      if (!w) return;
      onTop(w);
      visit(name, w);
      PostMessageW(w, WM_CLOSE, 0, 0);
    });
    open();
  };
  visitModal(L"ZqAdvancedSettings", "advanced", [&] { p.program.windows.showAdvancedSettings(); });
  visitModal(L"ZqChangePassword", "password", [&] { p.program.windows.showChangePassword(); });
  visitModal(L"ZqUpdateNotice", "update", [&] { winui::showUpdateNotice(p.ctx, p.main.hwnd()); });

  // The message boxes of the connect path and of the network restore, with their longest texts.
  auto visitBox = [&](const std::string& name, const std::function<void()>& show) {
    p.scheduler.schedule(p.scheduler.nowMs() + 300, [&, name] {
      HWND box = shownMessageBox();
      if (!box) return;
      onTop(box);
      visit(name, box);
      // Pressing OK closes the box, which lets show() return.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    show();
  };
  MainControls& m = p.ctx.main;
  // Both options are checked to get the fault text from checkOptions (empty when there is none),
  // then the user's checks are restored.
  const bool autoChange = m.autoChangeCheck.checked(), redial = m.redialCheck.checked();
  m.autoChangeCheck.setChecked(true);
  m.redialCheck.setChecked(true);
  const std::string optionsFault = checkOptions(m, p.ctx.texts).value_or("");
  m.autoChangeCheck.setChecked(autoChange);
  m.redialCheck.setChecked(redial);
  visitBox("box_connect_options", [&] { p.boxes.warning(optionsFault); });
  visitBox("box_connect_entry", [&] { p.boxes.message(entryFailureText(p.ctx.texts)); });

  // Every count and list is filled, so each kind of outcome appears in the restore notice.
  UndoReport report;
  report.hadRecord = true;
  report.routesRemoved = 120;
  report.routesNotRemoved = 3;
  report.defaultRoutesBack = {"192.168.1.1"};
  report.defaultRoutesNotBack = {"10.20.30.1"};
  report.defaultRoutesStale = {"172.16.0.1"};
  report.nameServersBack = 1;
  report.nameServersNotBack = 1;
  report.dialUpsEnded = {"ZelQon VPN"};
  report.dialUpsNotEnded = {"ZelQon VPN 2"};
  visitBox("box_restore", [&] { p.boxes.warning(restoreNotice(report, p.ctx.texts)); });
  // Three added routes, one deleted default route and one name server give exitNotice something
  // left to list under each heading.
  NetworkJournal left;
  left.addedRoutes.resize(3);
  left.deletedDefaultRoutes.resize(1);
  left.nameServers.resize(1);
  visitBox("box_exit_restore", [&] { p.boxes.warning(exitNotice(left, p.ctx.texts)); });
}

}  // namespace zq::wincheck
