// The real main window, offscreen, over a simulated machine in virtual time:
// its fixed layout, the first show filling the areas, and the close path
// through the window's own close event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"
#include "ui/qt_test_application.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <random>

#include "core/app_context.h"
#include "app/program.h"
#include "controls/main_option_rows.h"
#include "platform/sim/sim_machine.h"
#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "ui/frame_bar_view.h"
#include "ui/line_list_view.h"
#include "ui/main_window.h"
#include "ui/web_view.h"

namespace zq {
namespace {



// Every request gets a default-constructed HttpResponse, so the platform and the window's views
// receive an empty answer and reach no host.
class NoHttp : public HttpClient {
 public:
  HttpResponse send(const HttpRequest&) override { return {}; }
};

class MainWindowTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, not in the order of this list. file_, scheduler_,
  // machine_, sim_, http_, platform_, dialogs_, tray_ and deployment_ all come before ctx_, so
  // each is ready by the time the context is built over it.
  MainWindowTest()
      : machine_(file_.path()),
        sim_(makeSimPlatform(machine_, scheduler_)),
        platform_(withHttp(sim_->platform())),
        ctx_(platform_, scheduler_, dialogs_, tray_, deployment_, 7) {
    ensureApplication();
    // Gives the simulated registry the SOFTWARE key under LocalMachine, the parent of the program
    // key that machineValue reads.
    platform_.registry->createKey(Hive::LocalMachine, "SOFTWARE");
  }
  // The window goes before the Program whose parts it was built from and before the context it
  // uses.
  ~MainWindowTest() override { window_.reset(); }

  // runLogin stands in for the login step. It sets the login result, the main host and a catalogue
  // of two areas: 香港 with HK-01 and HK-02, and 日本 with JP-01.
  MainWindow& makeWindow(bool loginSucceeds) {
    auto runLogin = [this, loginSucceeds] {
      ctx_.session.loginOk = loginSucceeds;
      ctx_.session.mainHost = "127.0.0.1:9";
      ctx_.session.lineCatalogue = IniDocument::parse("[香港]\nHK-01=a1,80%,1,1\nHK-02=a2,9%,1,1\n[日本]\nJP-01=b1,1%,1,1\n");
    };
    MainFormShell shell;
    // Exit codes are recorded instead of ending the test process, and the tests compare them
    // through exits.
    shell.exitProcess = [this](int code) { exits.push_back(code); };
    shell.programDir = file_.dir().string();
    program_ = std::make_unique<Program>(ctx_, RouteStore{}, runLogin, std::move(shell));
    // The window is built from the parts of the Program just made, so it must be created after
    // program_.
    window_ = std::make_unique<MainWindow>(ctx_, http_, program_->parts);
    return *window_;
  }

  // Any read that is not Ok gives "<absent>", so a value never written differs from every stored
  // string, including "0".
  std::string machineValue(const std::string& name) {
    RegValue v;
    if (platform_.registry->readValue(Hive::LocalMachine, "\\SOFTWARE\\zelqondtsoftclient", name, v) != RegResult::Ok)
      return "<absent>";
    return v.str;
  }

  std::vector<int> exits;

 private:
  // Takes the Platform by value and points its http at http_, so the platform and the window share
  // one NoHttp.
  Platform withHttp(Platform p) {
    p.http = &http_;
    return p;
  }
  TempMachineFile file_;  // its folder is the program folder too
  VirtualScheduler scheduler_;
  SimMachine machine_;
  std::unique_ptr<SimPlatform> sim_;
  NoHttp http_;
  Platform platform_;
  FakeDialogs dialogs_;
  FakeTray tray_;
  DeploymentSettings deployment_;

 protected:
  // ctx_ is declared after the private members it refers to, so they are initialized before it.
  AppContext ctx_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<MainWindow> window_;

  VirtualScheduler& scheduler() { return scheduler_; }
  FakeTray& tray() { return tray_; }
};

TEST_F(MainWindowTest, FixedLayoutTextsAndFonts) {
  MainWindow& w = makeWindow(true);
  EXPECT_EQ(w.centralWidget()->size(), QSize(791, 603));
  EXPECT_EQ(w.windowTitle(), q("岚鲸动态IP官方版 v2020.5"));

  struct Place {
    QWidget* widget;
    QRect rect;
  };
  // The option group and the news page below it as tall as the option rows make them.
  const MainOptionLayout options(optionRowShapes(mainOptionRows()));
  // The option group and news rectangles come from the shared option row layout rather than fixed
  // numbers, so a change to the option rows moves the expected places too.
  const LayoutRect group = options.group(), news = options.newsPage();
  for (const Place& p : {Place{w.bannerView, {0, 1, 790, 75}}, Place{w.areaBar, {1, 83, 112, 482}},
                         Place{w.lineGroup, {114, 80, 370, 76}}, Place{w.lineTable, {114, 187, 370, 378}},
                         Place{w.connectButton, {500, 93, 130, 45}}, Place{w.disconnectButton, {647, 93, 130, 45}},
                         Place{w.optionsGroup, {group.x, group.y, group.width, group.height}},
                         Place{w.newsView, {news.x, news.y, news.width, news.height}},
                         Place{w.statusPanel, {1, 566, 788, 38}}}) {
    // The class name in the message tells which widget has the wrong place.
    EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->metaObject()->className();
  }
  // The search row sits at y 162, between the line group's bottom (80 + 76 = 156) and the table's
  // top at 187.
  EXPECT_EQ(w.lineSearchEdit->pos(), QPoint(116, 162));
  EXPECT_EQ(w.lineSearchButton->pos(), QPoint(432, 162));

  EXPECT_EQ(w.connectButton->text(), q("启动连接"));
  EXPECT_TRUE(w.connectButton->font().bold());
  EXPECT_EQ(w.connectButton->font().pixelSize(), 15);
  EXPECT_FALSE(w.disconnectButton->isEnabled());
  EXPECT_EQ(w.statusLabel->text(), q("未连接"));
  EXPECT_TRUE(w.l2tpRadio->isChecked());
  EXPECT_FALSE(w.pptpRadio->isChecked());
  // The option widgets are found through their models in ctx_.main, the same models that the
  // language change below writes to.
  const MainControls& m = ctx_.main;
  EXPECT_EQ(w.optionWidget<QLineEdit>(m.autoChangeSecondsEdit)->text(), QStringLiteral("180"));
  EXPECT_EQ(w.optionWidget<QComboBox>(m.hotkeyBox)->currentText(), QStringLiteral("F6"));
  EXPECT_EQ(w.optionWidget<QLineEdit>(m.redialSecondsEdit)->text(), QStringLiteral("30"));
  EXPECT_EQ(w.encryptionCheck->toolTip(), q("采用128位强加密，用于增强访问的稳定性和安全性"));

  // Menu bar: 帐户管理 and 刷新线路 shown, 使用帮助 hidden; tray menu without 连接/断开.
  QStringList shown;
  // actions() also lists hidden actions, so only the visible ones are collected.
  for (QAction* a : w.menuBar()->actions())
    if (a->isVisible()) shown << a->text();
  EXPECT_EQ(shown, QStringList({q("帐户管理"), q("刷新线路")}));
  QStringList tray;
  for (QAction* a : w.trayMenu()->actions())
    if (a->isVisible()) tray << a->text();
  EXPECT_EQ(tray, QStringList({q("显示主界面"), q("退出"), q("高级设置"), q("关于")}));

  // A language applied to the models shows at once.
  ctx_.main.connectButton.setText("Connect");
  // Setting the model's text alone changes the button, with no refresh call, and the bold font
  // stays.
  EXPECT_EQ(w.connectButton->text(), QStringLiteral("Connect"));
  EXPECT_TRUE(w.connectButton->font().bold());
}

TEST_F(MainWindowTest, FirstShowFillsTheAreasAndClosingStoresTheChoice) {
  MainWindow& w = makeWindow(true);
  // runFormCreate runs the login, and after it the tray is on.
  w.runFormCreate();
  EXPECT_TRUE(tray().enabled);
  w.show();
  // Advancing the virtual scheduler lets work queued around the first show run before the areas
  // are read.
  scheduler().advance(1000);

  ASSERT_EQ(w.areaBar->titleCount(), 2);
  EXPECT_EQ(w.areaBar->title(0)->text(), q("香港"));
  // The first line of the first area, HK-01, is the one chosen.
  EXPECT_EQ(w.lineBox->currentText(), QStringLiteral("HK-01"));
  EXPECT_EQ(w.connectedLineLabel->text(), q("当前节点：HK-01"));
  EXPECT_EQ(w.lineTable->model()->rowCount(), 2);
  EXPECT_EQ(w.form().newsView.url(), "http://127.0.0.1:9/zelqonclient/news.htm");

  w.lineBox->setCurrentIndex(1);  // as the user picks it
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the test
  // emits it by hand.
  emit w.lineBox->activated(1);
  // Closing goes through the window's close event. It records exit code 0 and stores area index 0
  // and line index 1 (HK-02), and the tray goes off.
  EXPECT_TRUE(w.close());
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(machineValue("AREACombobox2"), "0");
  EXPECT_EQ(machineValue("IPCombobox2"), "1");
  EXPECT_FALSE(tray().enabled);
}

TEST_F(MainWindowTest, FailedLoginEndsBeforeTheWindowIsShown) {
  // With a failed login, runFormCreate exits with 0 before any show, and no area choice is
  // written.
  MainWindow& w = makeWindow(false);
  w.runFormCreate();
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(machineValue("AREACombobox2"), "<absent>");
}

}  // namespace
}  // namespace zq
