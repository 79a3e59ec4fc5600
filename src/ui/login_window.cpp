#include "ui/login_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/update_window.h"
#include "ui/web_view.h"

namespace zq {

LoginWindow::LoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                         std::function<void(const std::string&)> setAppTitle, QWidget* parent)
    : QDialog(parent), ctx_(ctx), pageHttp_(pageHttp), binder_(ctx.dialogs) {
  LoginShell shell;
  shell.close = [this] { done(QDialog::Accepted); };
  shell.showUpdateNotice = [this] { zq::showUpdateNotice(ctx_, this); };
  shell.navigateBanner = [this](const std::string& url) { wb1->navigate(url); };
  shell.setAppTitle = std::move(setAppTitle);
  form_ = std::make_unique<LoginForm>(ctx, std::move(requests), std::move(shell));

  setObjectName(QStringLiteral("Tfrmlogin"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  build();
  bind();
  binder_.run([this] { form_->FormCreate(); });
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::build() {
  setFixedSize(420, 330);
  wb1 = new WebView(pageHttp_, this, ctx_.platform.codePage);
  wb1->setFixedHeight(90);

  sGroupBox1 = new QGroupBox(this);
  sLabel1 = new QLabel(sGroupBox1);
  sLabel2 = new QLabel(sGroupBox1);
  sLabel3 = new QLabel(sGroupBox1);
  edt_user = new QLineEdit(sGroupBox1);
  edt_pass = new QLineEdit(sGroupBox1);
  edt_pass->setEchoMode(QLineEdit::Password);
  edt_pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  chkpass = new QCheckBox(sGroupBox1);
  lang = new QComboBox(sGroupBox1);
  sButton1 = new QPushButton(sGroupBox1);
  sButton2 = new QPushButton(sGroupBox1);
  sButton3 = new QPushButton(sGroupBox1);
  sButton4 = new QPushButton(sGroupBox1);
  btn_login = new QPushButton(sGroupBox1);
  btn_exit = new QPushButton(sGroupBox1);
  btn_login->setDefault(true);
  btn_login->setAutoDefault(true);
  btn_exit->setAutoDefault(false);
  for (QPushButton* b : {sButton1, sButton2, sButton3, sButton4}) b->setAutoDefault(false);

  auto* grid = new QGridLayout(sGroupBox1);
  grid->addWidget(sLabel1, 0, 0);
  grid->addWidget(edt_user, 0, 1, 1, 2);
  grid->addWidget(sLabel2, 1, 0);
  grid->addWidget(edt_pass, 1, 1, 1, 2);
  grid->addWidget(sLabel3, 2, 0);
  grid->addWidget(lang, 2, 1);
  grid->addWidget(chkpass, 2, 2);
  auto* links = new QHBoxLayout;
  links->addWidget(sButton1);
  links->addWidget(sButton2);
  links->addWidget(sButton3);
  links->addWidget(sButton4);
  grid->addLayout(links, 3, 0, 1, 3);
  auto* actions = new QHBoxLayout;
  actions->addStretch();
  actions->addWidget(btn_login);
  actions->addWidget(btn_exit);
  grid->addLayout(actions, 4, 0, 1, 3);

  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setFixedHeight(22);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(wb1);
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(10, 0, 10, 0);
  middle->addWidget(sGroupBox1);
  layout->addLayout(middle, 1);
  layout->addWidget(Label3);

  // Enter in either edit box is the edit box's own key press, not the default button.
  edt_user->installEventFilter(this);
  edt_pass->installEventFilter(this);

  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

void LoginWindow::bind() {
  LoginControls& c = form_->controls;
  binder_.windowTitle(c.caption, this);
  binder_.groupBox(c.sGroupBox1, sGroupBox1);
  binder_.label(c.sLabel1, sLabel1);
  binder_.label(c.sLabel2, sLabel2);
  binder_.label(c.sLabel3, sLabel3);
  binder_.edit(c.edt_user, edt_user);
  binder_.edit(c.edt_pass, edt_pass);
  binder_.checkBox(c.chkpass, chkpass);
  binder_.comboBox(c.lang, lang, [this] { form_->langChange(); });
  binder_.button(c.sButton1, sButton1);
  binder_.button(c.sButton2, sButton2, [this] { form_->sButton2Click(); });
  binder_.button(c.sButton3, sButton3);
  binder_.button(c.sButton4, sButton4, [this] { form_->sButton4Click(); });
  binder_.button(c.btn_login, btn_login, [this] { form_->btn_loginClick(); });
  binder_.button(c.btn_exit, btn_exit, [this] { form_->btn_exitClick(); });
  binder_.label(c.Label3, Label3);
  lang->installEventFilter(this);
}

void LoginWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  binder_.run([this] { form_->FormShow(); });
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == edt_user || watched == edt_pass)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == edt_user) binder_.run([this] { form_->edt_userKeyPress(13); });
      else binder_.run([this] { form_->edt_passKeyPress(13); });
      return true;
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == lang) {
    binder_.run([this] { form_->langDblClick(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void runLoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                    std::function<void(const std::string&)> setAppTitle) {
  LoginWindow window(ctx, std::move(requests), pageHttp, std::move(setAppTitle));
  window.exec();
}

}  // namespace zq
