/*
 * Builds the advanced settings and change password dialogs as fixed-size modal windows, placing
 * each widget at a fixed rectangle and tying it to its form control through ControlBinder, so the
 * forms hold the logic and these windows only display it. Each run function creates its window on
 * the stack, hands the caller a close hook for as long as exec() runs, and clears that hook once
 * the window is gone.
 */
#include "ui/option_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

#include "ui/qt_text.h"
#include "ui/widget_placement.h"

namespace zq {

namespace {

void centre(QWidget* window) { centreOnParentScreen(window); }

// Unpacks a layout rectangle into place(), so the advanced window's geometry comes from kLayout
// and not from numbers written here.
template <typename W>
W* placeAdvanced(W* widget, const LayoutRect& r) {
  return place(widget, r.x, r.y, r.width, r.height);
}

}  // namespace

AdvancedSettingsWindow::AdvancedSettingsWindow(AdvancedSettingsForm& form, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), form_(form), binder_(dialogs) {
  // Fixed single border, only the system menu, on top of the main window.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setModal(true);
  setFixedSize(kClientWidth, kClientHeight);
  AdvancedSettingsControls& c = form_.controls;

  dnsGroup = placeAdvanced(new QGroupBox(this), kLayout.dnsGroup());
  binder_.groupBox(c.dnsGroup, dnsGroup);
  // kLayout.choices() sets the radio count and c.radios is indexed with the same i, so the form
  // must hold at least that many radios; each binding also gets the whole group.
  for (int i = 0; i < kLayout.choices(); ++i) {
    radios.push_back(placeAdvanced(new QRadioButton(dnsGroup), kLayout.radio(i)));
    binder_.radio(*c.radios[i], c.radios, radios.back());
  }
  manualDnsEdit = placeAdvanced(new QLineEdit(dnsGroup), kLayout.customEdit());
  binder_.edit(c.manualDnsEdit, manualDnsEdit);

  otherSettingsGroup = placeAdvanced(new QGroupBox(this), kLayout.otherSettingsGroup());
  binder_.groupBox(c.otherSettingsGroup, otherSettingsGroup);
  trayAfterConnectCheck = placeAdvanced(new QCheckBox(otherSettingsGroup), kLayout.trayAfterConnectCheck());
  binder_.checkBox(c.trayAfterConnectCheck, trayAfterConnectCheck);

  okButton = placeAdvanced(new QPushButton(this), kLayout.okButton());
  cancelButton = placeAdvanced(new QPushButton(this), kLayout.cancelButton());
  binder_.button(c.okButton, okButton);
  binder_.button(c.cancelButton, cancelButton);
  binder_.windowTitle(c.caption, this);
  centre(this);
  // The custom servers' box is named after the last radio, its caption.
  binder_.accessibleNameFrom(*c.radios[std::size(c.radios) - 1], manualDnsEdit);
}

void AdvancedSettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The form's show handler runs on the first show only; later shows of the same window skip it.
  if (shown_) return;
  shown_ = true;
  binder_.run(form_.controls.window.show);
}

ChangePasswordWindow::ChangePasswordWindow(ChangePasswordForm& form, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), form_(form), binder_(dialogs) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(330, 220);
  ChangePasswordControls& c = form_.controls;

  struct Row {
    Label& label;
    Edit& edit;
    // A reference to the member pointer, so setting r.widget in the loop fills userNameEdit and
    // the other three members.
    QLineEdit*& widget;
    bool secret;
  } rows[] = {{c.userNameLabel, c.userNameEdit, userNameEdit, false},
              {c.oldPasswordLabel, c.oldPasswordEdit, oldPasswordEdit, true},
              {c.newPasswordLabel, c.newPasswordEdit, newPasswordEdit, true},
              {c.confirmPasswordLabel, c.confirmPasswordEdit, confirmPasswordEdit, true}};
  // Rows start at y = 20 and step by 36, giving rows at 20, 56, 92 and 128; the last ends at 152,
  // leaving room for the buttons at 172 inside the 220-pixel height.
  int y = 20;
  for (Row& r : rows) {
    auto* label = place(new QLabel(this), 20, y, 110, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    binder_.label(r.label, label);
    r.widget = place(new QLineEdit(this), 136, y, 170, 24);
    // Every row except the user name hides its typed text.
    if (r.secret) r.widget->setEchoMode(QLineEdit::Password);
    binder_.edit(r.edit, r.widget);
    // The label's mnemonic moves focus to its edit and names the edit for accessibility.
    label->setBuddy(r.widget);
    y += 36;
  }
  okButton = place(new QPushButton(this), 70, 172, 90, 30);
  cancelButton = place(new QPushButton(this), 180, 172, 90, 30);
  okButton->setDefault(true);  // Enter in any box
  binder_.button(c.okButton, okButton);
  binder_.button(c.cancelButton, cancelButton);
  binder_.windowTitle(c.caption, this);
  centre(this);
}

void ChangePasswordWindow::reject() {
  // Escape and the close box: the cancel button.
  cancelButton->click();
}

void ChangePasswordWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Unlike the advanced window, the show handler runs on every show.
  binder_.run(form_.controls.window.show);
}

void runAdvancedSettingsWindow(AdvancedSettingsForm& form, std::function<void()>& close, Dialogs& dialogs,
                               QWidget* parent) {
  AdvancedSettingsWindow window(form, dialogs, parent);
  // The hook captures the stack window by reference and is valid only while exec() runs; accept()
  // ends exec().
  close = [&window] { window.accept(); };
  window.exec();
  // Cleared before the window is destroyed on return, so a later call cannot reach a dead window.
  close = nullptr;
}

void runChangePasswordWindow(ChangePasswordForm& form, std::function<void()>& close, Dialogs& dialogs,
                             QWidget* parent) {
  ChangePasswordWindow window(form, dialogs, parent);
  close = [&window] { window.accept(); };
  window.exec();
  close = nullptr;
}

}  // namespace zq
