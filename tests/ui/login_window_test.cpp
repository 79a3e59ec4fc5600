// The login window as Qt shows it (offscreen), over the login logic.
#include "ui/login_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/languages.h"

#include <QApplication>

#include "ui/qt_test_application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QCloseEvent>
#include <QPaintEvent>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "core/settings_store.h"
#include "platform/curl/curl_http_client.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "ref_node.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"
#include "ui/control_binding.h"
#include "ui/qt_scheduler.h"
#include "ui/qt_tray.h"
#include "ui/update_window.h"
#include "ui/web_view.h"
#include "support/demo_files.h"

namespace zq {
namespace {



// A simulated machine, the reference node and a context with the Qt scheduler.
class LoginWindowTest : public ::testing::Test {
 protected:
  // The Qt application must exist before any widget or the Qt scheduler is built.
  LoginWindowTest() { ensureApplication(); }
  void SetUp() override {
    // The machine is opened with the default sync mode over the file made by file_ before SetUp
    // runs.
    machine_ = std::make_unique<SimMachine>(file_.path());
    scheduler_ = std::make_unique<QtScheduler>();
    sim_ = makeSimPlatform(*machine_, *scheduler_);
    platform_ = sim_->platform();
    // The simulated platform's HTTP is replaced by the real curl client so requests reach the
    // reference node over the loopback.
    platform_.http = &http_;
    deployment_ = *DeploymentSettings::load(sourceDir() + "/deploy/demo.ini");
    node_ = std::make_unique<refnode::RefNode>(*refnode::NodeConfig::load(sourceDir() + "/deploy/demo-node.json"),
                                               deployment_);
    // The node is started before the deployment is pointed at it, since hostPort() is read from
    // the running node.
    ASSERT_TRUE(node_->start(0));
    deployment_.primaryNode = node_->hostPort();
    // Port 1 on the loopback address, where the web view test below also expects loading to fail.
    deployment_.fallbackNode = "127.0.0.1:1";
    deployment_.bannerPage = "http://" + node_->hostPort() + "/zelqonclient/top.htm";
    // Built last because it takes references to the platform, scheduler, dialogs, tray and
    // deployment set up above.
    ctx_ = std::make_unique<AppContext>(platform_, *scheduler_, dialogs_, tray_, deployment_, 1);
  }
  void TearDown() override {
    // Forms go before the context they were built over, and the simulated platform before the
    // machine it runs on.
    forms_.clear();
    ctx_.reset();
    node_.reset();
    sim_.reset();
    machine_.reset();
  }

  // Each call adds a new form to forms_ and returns a window over it; the window refers to the
  // form, so the form is kept in the fixture and outlives the window the test body drops first.
  std::unique_ptr<LoginWindow> makeWindow() {
    LoginShell shell;
    // The shell hands the application title to appTitle_, where a test can read it.
    shell.setAppTitle = [this](const std::string& t) { appTitle_ = t; };
    forms_.push_back(std::make_unique<LoginForm>(*ctx_, LoginRequests::over(http_, *platform_.codePage), std::move(shell)));
    return std::make_unique<LoginWindow>(*ctx_, *forms_.back(), http_);
  }

  int usercheckCount() const {
    int n = 0;
    // Counts only requests to the usercheck endpoint, the login check, among all the node has
    // received.
    for (const auto& r : node_->requests()) n += r.endpoint == "usercheck";
    return n;
  }

  // file_ is declared first so the machine file exists before SetUp opens it and is removed only
  // after every other member is gone.
  TempMachineFile file_;
  std::vector<std::unique_ptr<LoginForm>> forms_;  // outlive the windows the tests make
  std::unique_ptr<SimMachine> machine_;
  std::unique_ptr<QtScheduler> scheduler_;
  std::unique_ptr<SimPlatform> sim_;
  CurlHttpClient http_;
  Platform platform_;
  DeploymentSettings deployment_;
  std::unique_ptr<refnode::RefNode> node_;
  FakeDialogs dialogs_;
  FakeTray tray_;
  std::unique_ptr<AppContext> ctx_;
  std::string appTitle_;
};

// One field per text in the order shown() collects them, so designated initialisers keep each
// expected value next to its name.
struct ShownTexts {
  const char* title;
  const char* group;
  const char* user;
  const char* pass;
  const char* languageBox;
  const char* remember;
  const char* shop;
  const char* support;
  const char* login;
  const char* exit;
  const char* status;
};

TEST_F(LoginWindowTest, ShowsTheTextsOfEachLanguage) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  // Collects the window's eleven texts in the order of ShownTexts.
  auto shown = [&] {
    std::vector<std::string> texts;
    for (const QString& t : {w->windowTitle(), w->loginGroup->title(), w->userNameLabel->text(), w->passwordLabel->text(),
                             w->languageLabel->text(), w->rememberPasswordCheck->text(), w->topUpButton->text(), w->serviceButton->text(),
                             w->loginButton->text(), w->closeButton->text(), w->loginStatusLabel->text()})
      texts.push_back(t.toStdString());
    return texts;
  };
  auto expect = [](const ShownTexts& t) {
    return std::vector<std::string>{t.title, t.group,   t.user,  t.pass, t.languageBox,  t.remember,
                                    t.shop,  t.support, t.login, t.exit, t.status};
  };
  // First start: the built-in texts.
  EXPECT_EQ(shown(), expect({.title = "岚鲸动态IP官方版 v2020.5",
                             .group = "登陆",
                             .user = "用户名:",
                             .pass = "密  码:",
                             .languageBox = "语  言:",
                             .remember = "记住密码",
                             .shop = "购买续费",
                             .support = "联系客服",
                             .login = "登  陆",
                             .exit = "关  闭",
                             .status = "欢迎使用岚鲸动态IP官方版 v2020.5"}));
  EXPECT_EQ(w->languageBox->currentIndex(), 0);

  // Here the signal comes before the index is set and below after it; the texts follow the chosen
  // language either way.
  emit w->languageBox->activated(1);
  w->languageBox->setCurrentIndex(1);
  EXPECT_EQ(shown(), expect({.title = "ZelQon ADSL Client v2020.5",
                             .group = "Login",
                             .user = "UserName:",
                             .pass = "Password:",
                             .languageBox = "Language:",
                             .remember = "save pass",
                             .shop = "Top Up",
                             .support = "Service QQ",
                             .login = "Login",
                             .exit = "Cancel",
                             .status = "Welcome to use ZelQon ADSL Client v2020.5"}));
  // Switching language also passes the new title through the shell's setAppTitle.
  EXPECT_EQ(appTitle_, "ZelQon ADSL Client v2020.5");

  w->languageBox->setCurrentIndex(2);
  emit w->languageBox->activated(2);
  EXPECT_EQ(shown(), expect({.title = "嵐鯨動態IP官方版 v2020.5",
                             .group = "登錄",
                             .user = "用戶名:",
                             .pass = "密  碼:",
                             .languageBox = "語  言:",
                             .remember = "記住密碼",
                             .shop = "帳戶充值",
                             .support = "聯系客服",
                             .login = "登  錄",
                             .exit = "關  閉",
                             .status = "嵐鯨動態IP官方版 v2020.5"}));

  w->languageBox->setCurrentIndex(0);
  emit w->languageBox->activated(0);
  EXPECT_EQ(shown(), expect({.title = "岚鲸动态IP官方版 v2020.5",
                             .group = "登录",
                             .user = "用户名:",
                             .pass = "密  码:",
                             .languageBox = "语  言:",
                             .remember = "记住密码",
                             .shop = "帐户充值",
                             .support = "联系客服",
                             .login = "登  录",
                             .exit = "关  闭",
                             .status = "欢迎使用岚鲸动态IP官方版 v2020.5"}));
  // No language switch may open a dialog.
  EXPECT_THAT(dialogs_.log, ::testing::IsEmpty());
}

TEST_F(LoginWindowTest, LayoutAndBehaviourOfTheWindow) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Equal minimum and maximum sizes make the window impossible to resize.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_EQ(w->passwordEdit->echoMode(), QLineEdit::Password);
  EXPECT_THAT(w->passwordEdit->styleSheet().toStdString(), ::testing::HasSubstr("lineedit-password-character: 42"));
  EXPECT_TRUE(w->loginButton->isDefault());
  EXPECT_FALSE(w->registerButton->isVisible());
  EXPECT_FALSE(w->aliWangButton->isVisible());
  EXPECT_THAT(w->loginStatusLabel->styleSheet().toStdString(), ::testing::HasSubstr("#ff0000"));
  // The language box lists one entry per row of kLanguages.
  EXPECT_EQ(w->languageBox->count(), static_cast<int>(std::size(kLanguages)));
  EXPECT_EQ(w->loginBannerView->url(), deployment_.bannerPage);
}

TEST_F(LoginWindowTest, EnterInThePasswordBoxLogsInOnceAndClosesTheWindow) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  w->userNameEdit->setText(q("demo"));
  // setText does not emit textEdited, which Qt sends only for user edits, so the signal is emitted
  // by hand to reach the form.
  emit w->userNameEdit->textEdited(q("demo"));
  w->passwordEdit->setText(q("demo123"));
  emit w->passwordEdit->textEdited(q("demo123"));
  // The key event carries the text "\r" as a real Return key press would.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, q("\r"));
  QApplication::sendEvent(w->passwordEdit, &enter);
  // Exactly one login check reaches the node, the session is logged in and the dialog closes as
  // accepted.
  EXPECT_EQ(usercheckCount(), 1);
  EXPECT_TRUE(ctx_->session.loginOk);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Accepted);
  // The successful login loads the demo node's line catalogue, which has five sections.
  EXPECT_EQ(ctx_->session.lineCatalogue.sectionNames().size(), 5u);
}

TEST_F(LoginWindowTest, EscapeDoesWhatTheCloseButtonDoes) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape is sent to the password box, not the window, and still closes the window without any
  // request.
  QApplication::sendEvent(w->passwordEdit, &escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->form().closed());
  EXPECT_EQ(usercheckCount(), 0);
}

TEST_F(LoginWindowTest, WrongPasswordShowsTheStatusLineAndKeepsTheWindowOpen) {
  auto w = makeWindow();
  w->show();
  QApplication::processEvents();
  w->form().controls.userNameEdit.setText("demo");
  w->form().controls.passwordEdit.setText("wrong");
  // Text set on the form's control model shows in the Qt widget.
  EXPECT_EQ(w->userNameEdit->text(), q("demo"));
  w->loginButton->click();
  EXPECT_FALSE(ctx_->session.loginOk);
  EXPECT_TRUE(w->isVisible());
  // A wrong password puts the message both on the status line and in one message dialog.
  EXPECT_EQ(w->loginStatusLabel->text(), q("用户名或密码错误"));
  EXPECT_THAT(dialogs_.log, ::testing::ElementsAre("message:用户名或密码错误"));
}

TEST_F(LoginWindowTest, UpdateNoticeWindowTextsAndButtons) {
  ctx_->session.languageIndex = 2;
  // Port 9 on the loopback address; the test only checks that a download is chosen, not that it
  // succeeds.
  ctx_->session.updateUrl = "http://127.0.0.1:9/new.exe";
  UpdateNoticeForm notice(*ctx_);
  UpdateWindow w(*ctx_, notice);
  w.show();
  QApplication::processEvents();
  // Language index 2 gives the English texts in this window.
  EXPECT_EQ(w.windowTitle(), q("Update"));
  EXPECT_EQ(w.downloadButton->text(), q("Download"));
  EXPECT_EQ(w.laterButton->text(), q("Cancel"));
  EXPECT_TRUE(w.noticeLabel->wordWrap());
  w.downloadButton->click();
  // Download records the choice in the session and closes the window.
  EXPECT_TRUE(ctx_->session.updateChosen);
  EXPECT_FALSE(w.isVisible());
}

// --- Qt infrastructure -------------------------------------------------------------

TEST(ControlBinding, ModelToWidgetAndUserInputToModelThroughTheEventBoundary) {
  ensureApplication();
  FakeDialogs dialogs;
  ControlBinder binder(dialogs);
  CheckBox model("box", "first");
  QCheckBox widget;
  int clicks = 0;
  model.setAction([&] {
    ++clicks;
    // The second click throws, to check the binder turns a failing handler into an error box.
    if (clicks == 2) throw std::runtime_error("'x' is not a valid integer value");
  });
  binder.checkBox(model, &widget);
  model.setText("second");
  model.setChecked(true);
  model.setEnabled(false);
  EXPECT_EQ(widget.text(), q("second"));
  EXPECT_TRUE(widget.isChecked());
  EXPECT_FALSE(widget.isEnabled());
  model.setEnabled(true);
  widget.click();  // the user clears it
  EXPECT_FALSE(model.checked());
  EXPECT_EQ(clicks, 1);
  widget.click();  // the handler fails: an error box, the program goes on
  // The model still follows the widget's new state even though the handler threw.
  EXPECT_TRUE(model.checked());
  EXPECT_THAT(dialogs.log, ::testing::ElementsAre("error:'x' is not a valid integer value"));

  ComboBox combo("languageBox");
  QComboBox box;
  int changes = 0;
  combo.setAction([&] { ++changes; });
  binder.comboBox(combo, &box);
  combo.setItems({"a", "b", "c"});
  combo.setItemIndex(2);
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.currentIndex(), 2);
  // Items and index set by the program reach the widget without calling the action.
  EXPECT_EQ(changes, 0);  // a change made by the program is no user event
  box.setCurrentIndex(1);
  // setCurrentIndex alone does not emit activated, so the user's choice is simulated by emitting
  // it.
  emit box.activated(1);
  EXPECT_EQ(combo.itemIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST(QtSchedulerTest, ScheduledPostedAndCancelledWorkOnTheEventLoop) {
  ensureApplication();
  QtScheduler scheduler;
  std::vector<std::string> ran;
  // Three jobs are scheduled out of time order, at +40, +10 and now; the +10 one is cancelled
  // before the loop runs.
  scheduler.schedule(scheduler.nowMs() + 40, [&] { ran.push_back("late"); });
  auto cancelled = scheduler.schedule(scheduler.nowMs() + 10, [&] { ran.push_back("cancelled"); });
  scheduler.schedule(scheduler.nowMs(), [&] { ran.push_back("due"); });
  scheduler.cancel(cancelled);
  // post is called from another thread; the work itself must still run on the event loop.
  std::thread worker([&] { scheduler.post([&] { ran.push_back("posted"); }); });
  worker.join();
  const auto start = scheduler.nowMs();
  // Runs the event loop for at least 80 ms, past every due time.
  delayMs(scheduler, 80);
  EXPECT_GE(scheduler.nowMs() - start, 80);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "cancelled"), 0);
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "posted"), 1);
  // Only three jobs ran, the cancelled one never did, and the +40 job came last; the order of the
  // due and posted jobs is not checked.
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran.back(), "late");
  EXPECT_FALSE(scheduler.terminating());
}

// A window that counts its paints and its closes.
class CountingWindow : public QWidget {
 public:
  // Atomic because the blocking call's worker thread reads them while the window's thread writes
  // them.
  std::atomic<int> paints{0};
  std::atomic<int> closes{0};

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->accept();
  }
};

// While a blocking call waits on its worker, the window repaints when asked,
// but a tick, posted work and a request to close the window wait until the
// call has returned, and then run in that order: posted work, close, tick.
TEST(QtSchedulerTest, ABlockingCallPaintsButHoldsTicksPostedWorkAndCloses) {
  ensureApplication();
  QtScheduler scheduler;
  CountingWindow window;
  window.resize(120, 80);
  window.show();
  // Lets the first show and its paint finish before counting starts.
  delayMs(scheduler, 50);
  std::vector<std::string> ran;
  // Due 20 ms ahead, well inside the blocking call, which waits at least 50 ms after the repaint.
  scheduler.schedule(scheduler.nowMs() + 20, [&] { ran.push_back("tick"); });
  bool paintedMeanwhile = false;
  int closesMeanwhile = -1;
  std::thread::id callThread;
  scheduler.runBlocking([&] {
    callThread = std::this_thread::get_id();
    scheduler.post([&] { ran.push_back("click"); });
    // The close request arrives as an event posted while the call is blocking.
    QCoreApplication::postEvent(&window, new QCloseEvent);  // the window system asks to close
    const int before = window.paints;
    QMetaObject::invokeMethod(&window, "update", Qt::QueuedConnection);  // and to repaint
    // Polls up to 400 times 5 ms, two seconds, for the queued repaint to happen on the window's
    // thread.
    for (int i = 0; i < 400 && !paintedMeanwhile; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      paintedMeanwhile = window.paints > before;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the tick falls due
    closesMeanwhile = window.closes;
  });
  EXPECT_NE(callThread, std::this_thread::get_id());
  EXPECT_TRUE(paintedMeanwhile);
  EXPECT_EQ(closesMeanwhile, 0);
  // Nothing held has run yet when runBlocking returns; it all runs once the loop is entered again
  // below.
  EXPECT_TRUE(ran.empty());  // the handler that made the call goes on first
  delayMs(scheduler, 50);
  // Posted work runs before the tick, and the held close has closed and hidden the window.
  EXPECT_EQ(ran, (std::vector<std::string>{"click", "tick"}));
  EXPECT_EQ(window.closes, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(scheduler.blocking());
}

// A blocking call made while another waits (from a queued call the loop
// delivers meanwhile, as the exit steps of a signal are) runs at once on the
// window's thread and leaves the outer hold in place: a tick that falls due
// still waits for the outer call to return.
TEST(QtSchedulerTest, ANestedBlockingCallKeepsTheOuterHold) {
  ensureApplication();
  QtScheduler scheduler;
  std::atomic<int> ticks{0};
  std::atomic<bool> innerDone{false};
  bool heldAfterInner = false;
  std::thread::id innerThread;
  int ticksDuringOuter = -1;
  scheduler.runBlocking([&] {
    // Queued on the scheduler's thread, so the loop delivers it while the outer call waits, as a
    // nested call would arrive.
    QMetaObject::invokeMethod(
        &scheduler,
        [&] {
          scheduler.runBlocking([&] { innerThread = std::this_thread::get_id(); });
          // The outer call is still waiting, so the scheduler must still report blocking after the
          // inner call returns.
          heldAfterInner = scheduler.blocking();
          // Due at once, but it must wait for the outer call, which checks the count after another
          // 50 ms.
          scheduler.schedule(scheduler.nowMs(), [&] { ++ticks; });
          innerDone = true;
        },
        Qt::QueuedConnection);
    // Waits up to two seconds for the queued inner call to finish.
    for (int i = 0; i < 400 && !innerDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the tick falls due
    ticksDuringOuter = ticks;
  });
  ASSERT_TRUE(innerDone);
  EXPECT_EQ(innerThread, std::this_thread::get_id());
  EXPECT_TRUE(heldAfterInner);
  EXPECT_EQ(ticksDuringOuter, 0);
  delayMs(scheduler, 50);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(scheduler.blocking());
}

TEST(QtTrayTest, WithoutASystemTrayEverythingIsSkippedAndTheWindowOnlyMinimises) {
  ensureApplication();
  QtTray tray(QIcon{});
  // The offscreen platform has no system tray, so available() is false.
  ASSERT_FALSE(tray.available());  // the offscreen platform has no tray
  QWidget window;
  window.show();
  tray.setWindow(&window);
  tray.setEnabled(true);
  tray.setHint("hint");
  // Enable, hint and balloon all run without a tray and leave the window as it was.
  tray.showBalloon("更新提示", "text", BalloonIcon::Info, 10);
  ASSERT_FALSE(window.isMinimized());
  // Without a tray, minimising only minimises; the window stays visible and restores normally.
  tray.minimizeToTray();
  EXPECT_TRUE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
  tray.restoreFromTray();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
}

// Hands every request on to the real client and remembers the addresses asked for.
class CountingHttp : public HttpClient {
 public:
  explicit CountingHttp(HttpClient& inner) : inner_(inner) {}
  HttpResponse send(const HttpRequest& request) override {
    {
      // The mutex lets send run on another thread while urls() is read on the test thread.
      std::lock_guard<std::mutex> lock(mutex_);
      urls_.push_back(request.url);
    }
    return inner_.send(request);
  }
  std::vector<std::string> urls() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so callers never see the list mid-change.
    return urls_;
  }

 private:
  HttpClient& inner_;
  std::mutex mutex_;
  std::vector<std::string> urls_;
};

TEST_F(LoginWindowTest, WebViewShowsAPageAndStaysEmptyWhenItCannotLoad) {
  // The outcome the view reports for `url`; none when it never reports one.
  auto load = [](WebView& view, const std::string& url) -> std::optional<bool> {
    // Stays empty until the view reports; the loop polls up to 500 times 10 ms, five seconds,
    // handling events in between.
    std::optional<bool> result;
    QObject::connect(&view, &WebView::loaded, [&](bool ok) { result = ok; });
    view.navigate(url);
    for (int i = 0; i < 500 && !result; ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
  };
  CountingHttp http(http_);
  WebView good(http);
  // The banner page served by the reference node loads and shows some text.
  EXPECT_EQ(load(good, deployment_.bannerPage), std::optional<bool>(true));
  EXPECT_FALSE(good.shownText().isEmpty());

  WebView bad(http);
  // Nothing is expected to answer on port 1, so the load fails and the view stays empty.
  EXPECT_EQ(load(bad, "http://127.0.0.1:1/zelqonclient/top.htm"), std::optional<bool>(false));
  EXPECT_TRUE(bad.shownText().isEmpty());

  // Only web addresses are fetched; anything else fails without a request.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/top.htm", "javascript:alert(1)"}) {
    WebView notWeb(http);
    // A file, ftp or javascript address fails and leaves the view empty.
    EXPECT_EQ(load(notWeb, url), std::optional<bool>(false)) << url;
    EXPECT_TRUE(notWeb.shownText().isEmpty()) << url;
  }
  // Only the two web addresses were requested, in order; the other schemes never reached the
  // client.
  EXPECT_THAT(http.urls(), ::testing::ElementsAre(deployment_.bannerPage, "http://127.0.0.1:1/zelqonclient/top.htm"));
  EXPECT_THAT(dialogs_.log, ::testing::IsEmpty());
}

}  // namespace
}  // namespace zq
