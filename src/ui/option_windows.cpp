#include "ui/option_windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "ui/qt_text.h"

namespace zq {

namespace {

template <typename W>
W* place(W* widget, int x, int y, int w, int h) {
  widget->setGeometry(x, y, w, h);
  return widget;
}

void centre(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
}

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

  sGroupBox5 = place(new QGroupBox(this), 16, 10, 612, 262);
  binder_.groupBox(c.sGroupBox5, sGroupBox5);
  for (int i = 0; i < 6; ++i) {
    radios[i] = place(new QRadioButton(sGroupBox5), 24, 28 + i * 38, i == 5 ? 150 : 560, 24);
    bindRadio(binder_, c, *c.radios[i], radios[i]);
  }
  dnsiptxt = place(new QLineEdit(sGroupBox5), 180, 28 + 5 * 38, 300, 24);
  binder_.edit(c.dnsiptxt, dnsiptxt);

  sGroupBox4 = place(new QGroupBox(this), 16, 284, 612, 66);
  binder_.groupBox(c.sGroupBox4, sGroupBox4);
  taskmincheck = place(new QCheckBox(sGroupBox4), 24, 28, 560, 24);
  binder_.checkBox(c.taskmincheck, taskmincheck);

  sButton1 = place(new QPushButton(this), 404, 366, 100, 32);
  sButton2 = place(new QPushButton(this), 520, 366, 100, 32);
  binder_.button(c.sButton1, sButton1, [this] { form_.sButton1Click(); });
  binder_.button(c.sButton2, sButton2, [this] { form_.sButton2Click(); });
  binder_.windowTitle(c.caption, this);
  centre(this);
}

void AdvancedSettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  binder_.run([this] { form_.FormShow(); });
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
  } rows[] = {{c.sLabel1, c.UserID, UserID, false},
              {c.sLabel2, c.Upassword, Upassword, true},
              {c.sLabel3, c.Upassword1, Upassword1, true},
              {c.sLabel4, c.Upassword2, Upassword2, true}};
  int y = 20;
  for (Row& r : rows) {
    auto* label = place(new QLabel(this), 20, y, 110, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    binder_.label(r.label, label);
    r.widget = place(new QLineEdit(this), 136, y, 170, 24);
    if (r.secret) r.widget->setEchoMode(QLineEdit::Password);
    binder_.edit(r.edit, r.widget);
    y += 36;
  }
  sButton1 = place(new QPushButton(this), 70, 172, 90, 30);
  sButton2 = place(new QPushButton(this), 180, 172, 90, 30);
  binder_.button(c.sButton1, sButton1, [this] { form_.sButton1Click(); });
  binder_.button(c.sButton2, sButton2, [this] { form_.sButton2Click(); });
  binder_.windowTitle(c.caption, this);
  centre(this);
}

void ChangePasswordWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  binder_.run([this] { form_.FormShow(); });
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
