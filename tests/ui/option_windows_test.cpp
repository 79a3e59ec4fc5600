// The two small windows as views: their fixed sizes, radios that stay exclusive
// in the model, masked password boxes, and OK closing the window.
#include "ui/option_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>
#include <random>

#include "platform/sim/sim_platform.h"
#include "platform/virtual_scheduler.h"
#include "support/fake_dialogs.h"
#include "support/fake_tray.h"
#include "support/temp_machine_file.h"
#include "ui/qt_test_application.h"

namespace zq {
namespace {

// The same machine and context as the main window fixture, but without the HTTP swap or the
// registry key.
class OptionWindowsTest : public ::testing::Test {
 protected:
  OptionWindowsTest()
      : machine_(file_.path()),
        sim_(makeSimPlatform(machine_, scheduler_)),
        platform_(sim_->platform()),
        ctx_(platform_, scheduler_, dialogs_, tray_, deployment_, 7) {
    ensureApplication();
  }

  TempMachineFile file_;
  VirtualScheduler scheduler_;
  SimMachine machine_;
  std::unique_ptr<SimPlatform> sim_;
  Platform platform_;
  FakeDialogs dialogs_;
  FakeTray tray_;
  DeploymentSettings deployment_;
  AppContext ctx_;
};

TEST_F(OptionWindowsTest, AdvancedSettingsRadiosStayExclusiveAndOkCloses) {
  DnsChoice dns;
  std::function<void()> close;
  // close is captured by reference and is still empty here. The guard makes a close request before
  // the window exists do nothing, and it is set once the window is built over the form.
  AdvancedSettingsForm form(ctx_, dns, AdvancedSettingsLinks{{}, {}, [&close] { if (close) close(); }});
  form.onCreate();
  AdvancedSettingsWindow window(form, dialogs_);
  close = [&window] { window.accept(); };
  // The size is fixed at 644 x 413.
  EXPECT_EQ(window.size(), QSize(644, 413));
  EXPECT_TRUE(window.radios[0]->isChecked());
  // One radio per DNS preset on the shared layout's rows, the edit beside the last.
  ASSERT_EQ(window.radios.size(), std::size(kDnsPresets));
  const AdvancedSettingsLayout& layout = AdvancedSettingsWindow::kLayout;
  for (int i = 0; i < kDnsPresetCount; ++i) {
    const LayoutRect r = layout.radio(i);
    EXPECT_EQ(window.radios[i]->geometry(), QRect(r.x, r.y, r.width, r.height)) << i;
  }
  // The manual DNS edit shares its top with the last radio, so it sits on that radio's row.
  EXPECT_EQ(window.manualDnsEdit->geometry().top(), window.radios.back()->geometry().top());

  // A click on view radio 3 must leave only model radio 3 checked among the six.
  window.radios[3]->click();  // OpenDNS
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form.controls.radios[i]->checked(), i == 3) << i;
  window.trayAfterConnectCheck->click();
  EXPECT_TRUE(form.controls.trayAfterConnectCheck.checked());

  bool closed = false;
  QObject::connect(&window, &QDialog::accepted, [&] { closed = true; });
  window.show();
  // OK accepts the dialog, so accepted fires. Radio index 3 is stored as dnsIndex "4", together
  // with its address pair, and the tray check sets taskMinFlag On.
  window.okButton->click();
  EXPECT_TRUE(closed);
  EXPECT_EQ(dns.dnsIndex, "4");
  EXPECT_EQ(dns.selectedDns, "208.67.222.222,208.67.220.220");
  EXPECT_EQ(ctx_.options.taskMinFlag, OptionFlag::On);
}

TEST_F(OptionWindowsTest, ChangePasswordEnterIsOkAndEscapeIsCancel) {
  int closes = 0;
  ChangePasswordForm form(ctx_, {}, [&closes] { ++closes; });
  ChangePasswordWindow window(form, dialogs_);
  window.show();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Return in the old password box acts as OK.
  QApplication::sendEvent(window.oldPasswordEdit, &enter);
  EXPECT_EQ(dialogs_.log.size(), 1u);  // OK checked the empty boxes
  EXPECT_EQ(closes, 0);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape in another box closes through the form's cancel callback.
  QApplication::sendEvent(window.newPasswordEdit, &escape);
  EXPECT_EQ(closes, 1);  // through the form's cancel
}

// The second screen stands right of the primary one (qt_test_application.h).
TEST_F(OptionWindowsTest, SmallWindowsCentreOnTheScreenOfTheirParent) {
  // The parent stands on the second screen, 200 pixels past the primary's right edge at 1280.
  QWidget mainWindow;
  mainWindow.setGeometry(kTestPrimaryWidth + 200, 100, 800, 600);
  mainWindow.show();
  ChangePasswordForm form(ctx_, {}, {});
  ChangePasswordWindow onSecond(form, dialogs_, &mainWindow);
  // Centred on the 1920 x 1080 screen holding the parent: x = 1280 + (1920 − 330) / 2 = 2075, y =
  // (1080 − 220) / 2 = 430.
  EXPECT_EQ(onSecond.pos(), QPoint(kTestPrimaryWidth + (1920 - 330) / 2, (1080 - 220) / 2));
  ChangePasswordWindow withoutParent(form, dialogs_);
  // Without a parent it centres on the primary: (1280 − 330) / 2 = 475 and (720 − 220) / 2 = 250.
  EXPECT_EQ(withoutParent.pos(), QPoint((kTestPrimaryWidth - 330) / 2, (kTestPrimaryHeight - 220) / 2));
}

TEST_F(OptionWindowsTest, ChangePasswordMasksThePasswords) {
  ChangePasswordForm form(ctx_, {}, {});
  ChangePasswordWindow window(form, dialogs_);
  // The user name stays readable, while all three password boxes mask their text.
  EXPECT_EQ(window.userNameEdit->echoMode(), QLineEdit::Normal);
  for (QLineEdit* box : {window.oldPasswordEdit, window.newPasswordEdit, window.confirmPasswordEdit})
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  window.show();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("修改密码"));
}

}  // namespace
}  // namespace zq
