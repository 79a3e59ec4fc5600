/*
 * Builds every window the tests examine, in one language, by driving the program's own forms and
 * windows over a simulated machine whose only network service fails every request. Parts owns the
 * simulated platform, the shared AppContext, the forms and the windows. The constructor makes them
 * in an order where each depends only on what came before, and pushes each shown window with its
 * name into windows_. The login window's language box is set first, because the language chosen
 * there applies to everything made after it. The destructor removes the windows before Parts and
 * its forms go.
 */
#include "window_gallery.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <functional>

#include "app/login_form.h"
#include "app/program.h"
#include "core/app_context.h"
#include "netconfig/network_notices.h"
#include "netconfig/network_restore.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"
#include "ui/login_window.h"
#include "ui/main_window.h"
#include "ui/option_windows.h"
#include "ui/ping_window.h"
#include "ui/qt_dialogs.h"
#include "ui/update_window.h"
#include "ui/qt_test_application.h"

namespace zq {

namespace {

// Picks the box kind from the prefix of a fake dialog log line. rfind with position 0 matches only
// at the start, so a "warning:" inside the text does not count. A line with no known prefix, such
// as "hello", becomes a plain Message.
MessageKind kindOf(const std::string& logLine) {
  if (logLine.rfind("warning:", 0) == 0) return MessageKind::Warning;
  if (logLine.rfind("information:", 0) == 0) return MessageKind::Information;
  if (logLine.rfind("question:", 0) == 0) return MessageKind::Question;
  if (logLine.rfind("error:", 0) == 0) return MessageKind::Error;
  return MessageKind::Message;
}

}  // namespace

// Members are constructed in declaration order, and every initializer below uses only members
// declared above it: file before machine, scheduler and machine before sim, http before platform,
// and every service before ctx.
struct WindowGallery::Parts {
  // No service: the pages stay empty and every request fails.
  class NoService : public HttpClient {
   public:
    HttpResponse send(const HttpRequest&) override { return {}; }
  };

  Parts()
      : machine(file.path()),
        sim(makeSimPlatform(machine, scheduler)),
        platform(withHttp(sim->platform())),
        ctx(platform, scheduler, dialogs, tray, deployment, 7) {
    // Runs once the platform exists, so the registry starts with the SOFTWARE key under
    // LocalMachine already present.
    platform.registry->createKey(Hive::LocalMachine, "SOFTWARE");
  }
  // Takes the platform by value, so only the copy stored in platform sends its requests to
  // NoService.
  Platform withHttp(Platform p) {
    p.http = &http;
    return p;
  }

  TempMachineFile file;
  VirtualScheduler scheduler;
  SimMachine machine;
  std::unique_ptr<SimPlatform> sim;
  NoService http;
  Platform platform;
  FakeDialogs dialogs;
  FakeTray tray;
  DeploymentSettings deployment;
  AppContext ctx;
  // The forms outlive their windows (declared first, destroyed last).
  std::unique_ptr<LoginForm> loginForm;
  std::unique_ptr<Program> program;
  DnsChoice dns;
  std::unique_ptr<AdvancedSettingsForm> advancedForm;
  std::unique_ptr<ChangePasswordForm> passwordForm;
  std::unique_ptr<UpdateNoticeForm> updateForm;
  std::unique_ptr<LoginWindow> login;
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<AdvancedSettingsWindow> advanced;
  std::unique_ptr<ChangePasswordWindow> password;
  std::unique_ptr<UpdateWindow> update;
  std::vector<std::unique_ptr<QMessageBox>> boxes;
};

WindowGallery::WindowGallery(const LanguageRow& language) : parts_(std::make_unique<Parts>()) {
  // Called before any widget below is constructed.
  ensureApplication();
  Parts& p = *parts_;
  AppContext& ctx = p.ctx;

  // The login window; its language box switches the language of everything after it.
  p.loginForm = std::make_unique<LoginForm>(ctx, LoginRequests::over(p.http, *p.platform.codePage), LoginShell{});
  p.login = std::make_unique<LoginWindow>(ctx, *p.loginForm, p.http);
  p.login->show();
  // setCurrentIndex does not emit activated, which QComboBox sends only for a user's choice, so
  // the next line emits it by hand to run the same language switch a user would.
  p.login->languageBox->setCurrentIndex(language.boxIndex);
  emit p.login->languageBox->activated(language.boxIndex);
  windows_.push_back({"login", p.login.get()});

  // The main window after a login and its first show, with two areas of lines.
  auto runLogin = [&ctx] {
    // Takes the place of a real login: it marks the session logged in and gives it a host and a
    // catalogue of two areas, the first with two lines and the second with one, so the main window
    // has lines to list.
    ctx.session.loginOk = true;
    ctx.session.mainHost = "127.0.0.1:9";
    ctx.session.lineCatalogue =
        IniDocument::parse("[香港]\nHK-01=a1,80%,1,1\nHK-02=a2,9%,1,1\n[日本]\nJP-01=b1,1%,1,1\n");
  };
  MainFormShell shell;
  // exitProcess does nothing, so no path through the program can end the test process.
  shell.exitProcess = [](int) {};
  shell.programDir = p.file.dir().string();
  p.program = std::make_unique<Program>(ctx, RouteStore{}, runLogin, std::move(shell));
  p.main = std::make_unique<MainWindow>(ctx, p.http, p.program->parts);
  // Follows the program's own start order: form create, then the later windows, then show. The
  // virtual clock then moves on by 1000 so work queued by the first show can run before the window
  // is recorded.
  p.main->runFormCreate();
  p.main->createLaterWindows();
  p.main->show();
  p.scheduler.advance(1000);
  windows_.push_back({"main", p.main.get()});

  // The ping window with the replies of a single test.
  PingForm& ping = p.program->parts.pingForm;
  // onShow comes before the replies so they land in a fresh test. The three replies of 23, 25 and
  // 1200 fill the window with results, one of them much longer than the others.
  ping.onShow();
  for (std::uint32_t ms : {23u, 25u, 1200u}) ping.onEchoReply(ms);
  // This window is taken from the main window, not made here.
  p.main->pingWindow()->show();
  windows_.push_back({"ping", p.main->pingWindow()});

  p.advancedForm = std::make_unique<AdvancedSettingsForm>(ctx, p.dns, AdvancedSettingsLinks{});
  p.advancedForm->onCreate();
  // Parented to the main window, as are the password window and the message boxes; the update
  // window is parented to login.
  p.advanced = std::make_unique<AdvancedSettingsWindow>(*p.advancedForm, ctx.dialogs, p.main.get());
  p.advanced->show();
  windows_.push_back({"advanced", p.advanced.get()});

  // Made with an empty request and no callback: the window is only shown, never submitted.
  p.passwordForm = std::make_unique<ChangePasswordForm>(ctx, PasswordChangeRequest{}, std::function<void()>{});
  p.password = std::make_unique<ChangePasswordWindow>(*p.passwordForm, ctx.dialogs, p.main.get());
  p.password->show();
  windows_.push_back({"password", p.password.get()});

  // Set before the form is made, so the update notice has an address to show.
  ctx.session.updateUrl = "http://127.0.0.1:9/new.exe";
  p.updateForm = std::make_unique<UpdateNoticeForm>(ctx);
  p.update = std::make_unique<UpdateWindow>(ctx, *p.updateForm, p.login.get());
  p.update->show();
  windows_.push_back({"update", p.update.get()});

  // The connect path's boxes: options that may not go together, then an expired account.
  std::vector<std::pair<std::string, std::string>> messages;  // name, "kind:text" as the fake records it
  // Runs click, and if the fake dialogs logged anything meanwhile, keeps only the newest entry
  // under name. A click that shows nothing adds no box.
  auto lastBoxOf = [&p, &messages](const char* name, const std::function<void()>& click) {
    const std::size_t before = p.dialogs.log.size();
    click();
    if (p.dialogs.log.size() > before) messages.emplace_back(name, p.dialogs.log.back());
  };
  MainControls& m = ctx.main;
  // Both options are checked together before connecting, then unchecked again so later code sees
  // them as before.
  lastBoxOf("message_connect_options", [&] {
    m.autoChangeCheck.setChecked(true);
    m.redialCheck.setChecked(true);
    p.program->parts.onConnectButtonClick();
    m.autoChangeCheck.setChecked(false);
    m.redialCheck.setChecked(false);
  });
  lastBoxOf("message_connect_expired", [&] {
    // Reset right after the click, so the session is unchanged for anything that follows.
    ctx.session.accountExpired = true;
    p.program->parts.onConnectButtonClick();
    ctx.session.accountExpired = false;
  });

  // The restore path's notices after an unclean exit: all put back, and some not.
  UndoReport restored;
  // A report of a run that had a record and put everything back; restoreNotice turns it into the
  // text of an information box.
  restored.hadRecord = true;
  restored.routesRemoved = 12;
  restored.defaultRoutesBack = {"192.168.1.1"};
  restored.nameServersBack = 1;
  restored.dialUpsEnded = {"ZQ20200501120000"};
  messages.emplace_back("message_restore", "information:" + restoreNotice(restored, ctx.texts));
  // Copies the full report and adds items that were not put back, so the warning's text lists both
  // what returned and what did not.
  UndoReport failed = restored;
  failed.routesNotRemoved = 3;
  failed.defaultRoutesNotBack = {"10.0.0.1"};
  failed.nameServersNotBack = 1;
  messages.emplace_back("message_restore_failed", "warning:" + restoreNotice(failed, ctx.texts));

  for (const auto& [name, line] : messages) {
    // Keeps everything after the first colon only. For example, "warning:Text: more" gives "Text:
    // more".
    const std::string text = line.substr(line.find(':') + 1);
    p.boxes.push_back(makeMessageBox(kindOf(line), ctx.appTitle(), text, p.main.get()));
    p.boxes.back()->show();
    windows_.push_back({name, p.boxes.back().get()});
  }
  // Lets the shown windows finish layout and painting before their geometry is measured or
  // grabbed.
  QApplication::processEvents();
}

AppContext& WindowGallery::context() { return parts_->ctx; }

WindowGallery::~WindowGallery() {
  Parts& p = *parts_;
  // Qt deletes a widget's children with it. The boxes and the windows parented to main or login
  // are reset first, each by its own unique_ptr, so none is still a child when main or login is
  // destroyed.
  p.boxes.clear();
  p.update.reset();
  p.password.reset();
  p.advanced.reset();
  p.main.reset();
  p.login.reset();
}

}  // namespace zq
