/*
 * Builds the login dialog and binds each widget to its LoginForm control through ControlBinder. It
 * gives the form's shell three hooks (close, update notice, banner navigation) that call into this
 * window; the destructor clears them again. Enter in the edit boxes, the language box's double
 * click, the first show and the close box are all turned into form actions through binder_.run.
 * runLoginWindow makes the form and the window on the stack and runs the dialog modally until the
 * close hook accepts it.
 */
#include "ui/login_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/update_window.h"
#include "ui/web_view.h"
#include "ui/widget_placement.h"

namespace zq {

LoginWindow::LoginWindow(AppContext& ctx, LoginForm& form, HttpClient& pageHttp, QWidget* parent)
    : QDialog(parent), ctx_(ctx), pageHttp_(pageHttp), binder_(ctx.dialogs), form_(&form) {
  LoginShell& shell = form.shell();
  // The form's close ends the modal exec with Accepted.
  shell.close = [this] { done(QDialog::Accepted); };
  shell.showUpdateNotice = [this] { zq::showUpdateNotice(ctx_, this); };
  shell.navigateBanner = [this](const std::string& url) { loginBannerView->navigate(url); };

  setObjectName(QStringLiteral("loginWindow"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // The widgets must exist before bind() ties them to the controls, and the form's create handler
  // runs only after both steps.
  build();
  bind();
  binder_.run(form.controls.window.create);
}

LoginWindow::~LoginWindow() {
  // The form outlives the window: it must not call back into it.
  LoginShell& shell = form_->shell();
  shell.close = nullptr;
  shell.showUpdateNotice = nullptr;
  shell.navigateBanner = nullptr;
}

void LoginWindow::build() {
  setFixedSize(420, 330);
  // The banner uses its own HTTP client and the platform's code page; bind() connects nothing to
  // it, and the form reaches it only through navigateBanner.
  loginBannerView = new WebView(pageHttp_, this, ctx_.platform.codePage);
  loginBannerView->setFixedHeight(90);

  loginGroup = new QGroupBox(this);
  userNameLabel = new QLabel(loginGroup);
  passwordLabel = new QLabel(loginGroup);
  languageLabel = new QLabel(loginGroup);
  userNameEdit = new QLineEdit(loginGroup);
  passwordEdit = new QLineEdit(loginGroup);
  passwordEdit->setEchoMode(QLineEdit::Password);
  passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  rememberPasswordCheck = new QCheckBox(loginGroup);
  languageBox = new QComboBox(loginGroup);
  registerButton = new QPushButton(loginGroup);
  topUpButton = new QPushButton(loginGroup);
  aliWangButton = new QPushButton(loginGroup);
  serviceButton = new QPushButton(loginGroup);
  loginButton = new QPushButton(loginGroup);
  closeButton = new QPushButton(loginGroup);
  // Only the login button is the default, so Enter outside the two edit boxes presses it; the
  // other buttons never become default when they get focus.
  loginButton->setDefault(true);
  loginButton->setAutoDefault(true);
  closeButton->setAutoDefault(false);
  for (QPushButton* b : {registerButton, topUpButton, aliWangButton, serviceButton}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(loginGroup);
  grid->addWidget(userNameLabel, 0, 0);
  grid->addWidget(userNameEdit, 0, 1, 1, 2);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(passwordEdit, 1, 1, 1, 2);
  grid->addWidget(languageLabel, 2, 0);
  grid->addWidget(languageBox, 2, 1);
  grid->addWidget(rememberPasswordCheck, 2, 2);
  auto* links = new QHBoxLayout;
  links->addWidget(registerButton);
  links->addWidget(topUpButton);
  links->addWidget(aliWangButton);
  links->addWidget(serviceButton);
  grid->addLayout(links, 3, 0, 1, 3);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(loginButton);
  actions->addWidget(closeButton);
  grid->addLayout(actions, 4, 0, 1, 3);

  // The status line sits outside the group box, below it, at a fixed height.
  loginStatusLabel = new QLabel(this);
  loginStatusLabel->setObjectName(QStringLiteral("loginStatusLabel"));
  loginStatusLabel->setAlignment(Qt::AlignCenter);
  loginStatusLabel->setFixedHeight(22);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(loginBannerView);
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(10, 0, 10, 0);
  middle->addWidget(loginGroup);
  layout->addLayout(middle, 1);
  layout->addWidget(loginStatusLabel);

  // Enter in either edit box is the edit box's own key press, not the default button.
  userNameEdit->installEventFilter(this);
  passwordEdit->installEventFilter(this);

  // A screen reader names each box after its label; Tab goes through the boxes first.
  userNameLabel->setBuddy(userNameEdit);
  passwordLabel->setBuddy(passwordEdit);
  languageLabel->setBuddy(languageBox);
  setTabChain({userNameEdit, passwordEdit, rememberPasswordCheck, languageBox, loginButton, closeButton, registerButton,
               topUpButton, aliWangButton, serviceButton, loginBannerView});

  // The window is centred once, when it is built; it is fixed-size, so later layout changes do not
  // move it.
  centreOnParentScreen(this);
}

void LoginWindow::bind() {
  LoginControls& c = form_->controls;
  binder_.windowTitle(c.caption, this);
  binder_.groupBox(c.loginGroup, loginGroup);
  binder_.label(c.userNameLabel, userNameLabel);
  binder_.label(c.passwordLabel, passwordLabel);
  binder_.label(c.languageLabel, languageLabel);
  binder_.edit(c.userNameEdit, userNameEdit);
  binder_.edit(c.passwordEdit, passwordEdit);
  binder_.checkBox(c.rememberPasswordCheck, rememberPasswordCheck);
  binder_.comboBox(c.languageBox, languageBox);
  binder_.button(c.registerButton, registerButton);
  binder_.button(c.topUpButton, topUpButton);
  binder_.button(c.aliWangButton, aliWangButton);
  binder_.button(c.serviceButton, serviceButton);
  binder_.button(c.loginButton, loginButton);
  binder_.button(c.closeButton, closeButton);
  binder_.label(c.loginStatusLabel, loginStatusLabel);
  // The language box's double clicks are caught in eventFilter and become the control's
  // doubleClick.
  languageBox->installEventFilter(this);
}

void LoginWindow::reject() {
  // Escape and the window's close box do what the close button does.
  closeButton->click();
}

void LoginWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show runs the form's show handler; showing the same dialog again does nothing
  // more.
  if (shown_) return;
  shown_ = true;
  binder_.run(form_->controls.window.show);
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  // Return or Enter in either edit box goes to that box's control as pressEnter and is consumed
  // here, so the default button does not also fire.
  if (event->type() == QEvent::KeyPress && (watched == userNameEdit || watched == passwordEdit)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The reference points into the form, which outlives the window, so the lambda's capture
      // stays valid while binder_.run executes it.
      Edit& box = watched == userNameEdit ? form_->controls.userNameEdit : form_->controls.passwordEdit;
      binder_.run([&box] { box.pressEnter(); });
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == languageBox) {
    // The double click is consumed, so the combo box itself never sees it.
    binder_.run([this] { form_->controls.languageBox.doubleClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void runLoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                    std::function<void(const std::string&)> setAppTitle) {
  // The shell starts with only setAppTitle; the window's constructor fills in the other hooks.
  LoginShell shell;
  shell.setAppTitle = std::move(setAppTitle);
  LoginForm form(ctx, std::move(requests), std::move(shell));
  // The window is declared after the form, so it is destroyed first, and its destructor can still
  // reach form_ to clear the hooks.
  LoginWindow window(ctx, form, pageHttp);
  // exec blocks until a close hook or the close button ends the dialog.
  window.exec();
}

}  // namespace zq
