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

// A radio of a group whose models the form keeps exclusive.
void bindRadio(const ControlBinder& binder, AdvancedSettingsControls& controls, RadioButton& model,
               QRadioButton* widget) {
  binder.button(model, widget);
  QPointer<QRadioButton> w(widget);
  auto sync = [&model, w] {
    if (w && w->isChecked() != model.checked()) w->setChecked(model.checked());
  };
  sync();
  addListener(model.onChanged, sync);
  QObject::connect(widget, &QRadioButton::clicked, widget, [&controls, &model] { controls.check(model); });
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

  dnsGroup = place(new QGroupBox(this), 16, 10, 612, 262);
  binder_.groupBox(c.dnsGroup, dnsGroup);
  for (int i = 0; i < 6; ++i) {
    radios[i] = place(new QRadioButton(dnsGroup), 24, 28 + i * 38, i == 5 ? 150 : 560, 24);
    bindRadio(binder_, c, *c.radios[i], radios[i]);
  }
  manualDnsEdit = place(new QLineEdit(dnsGroup), 180, 28 + 5 * 38, 300, 24);
  binder_.edit(c.manualDnsEdit, manualDnsEdit);

  otherSettingsGroup = place(new QGroupBox(this), 16, 284, 612, 66);
  binder_.groupBox(c.otherSettingsGroup, otherSettingsGroup);
  trayAfterConnectCheck = place(new QCheckBox(otherSettingsGroup), 24, 28, 560, 24);
  binder_.checkBox(c.trayAfterConnectCheck, trayAfterConnectCheck);

  okButton = place(new QPushButton(this), 404, 366, 100, 32);
  cancelButton = place(new QPushButton(this), 520, 366, 100, 32);
  binder_.button(c.okButton, okButton, [this] { form_.onOkButtonClick(); });
  binder_.button(c.cancelButton, cancelButton, [this] { form_.onCancelButtonClick(); });
  binder_.windowTitle(c.caption, this);
  centre(this);
  // The custom servers' box is named after the last radio, its caption.
  binder_.accessibleNameFrom(*c.radios[std::size(c.radios) - 1], manualDnsEdit);
}

void AdvancedSettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  binder_.run([this] { form_.onShow(); });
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
    QLineEdit*& widget;
    bool secret;
  } rows[] = {{c.userNameLabel, c.userNameEdit, userNameEdit, false},
              {c.oldPasswordLabel, c.oldPasswordEdit, oldPasswordEdit, true},
              {c.newPasswordLabel, c.newPasswordEdit, newPasswordEdit, true},
              {c.confirmPasswordLabel, c.confirmPasswordEdit, confirmPasswordEdit, true}};
  int y = 20;
  for (Row& r : rows) {
    auto* label = place(new QLabel(this), 20, y, 110, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    binder_.label(r.label, label);
    r.widget = place(new QLineEdit(this), 136, y, 170, 24);
    if (r.secret) r.widget->setEchoMode(QLineEdit::Password);
    binder_.edit(r.edit, r.widget);
    label->setBuddy(r.widget);
    y += 36;
  }
  okButton = place(new QPushButton(this), 70, 172, 90, 30);
  cancelButton = place(new QPushButton(this), 180, 172, 90, 30);
  okButton->setDefault(true);  // Enter in any box
  binder_.button(c.okButton, okButton, [this] { form_.onOkButtonClick(); });
  binder_.button(c.cancelButton, cancelButton, [this] { form_.onCancelButtonClick(); });
  binder_.windowTitle(c.caption, this);
  centre(this);
}

void ChangePasswordWindow::reject() {
  // Escape and the close box: the cancel button.
  cancelButton->click();
}

void ChangePasswordWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  binder_.run([this] { form_.onShow(); });
}

void runAdvancedSettingsWindow(AdvancedSettingsForm& form, std::function<void()>& close, Dialogs& dialogs,
                               QWidget* parent) {
  AdvancedSettingsWindow window(form, dialogs, parent);
  close = [&window] { window.accept(); };
  window.exec();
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
