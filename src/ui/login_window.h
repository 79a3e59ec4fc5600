#pragma once
// The login window: a passive Qt view over LoginForm. Fixed size,
// stays on top, centred; the banner view across the top, the input group box,
// the red status line at the bottom. Every event goes through the event boundary.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "core/app_context.h"
#include "app/login_form.h"
#include "ui/control_binding.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zq {

class WebView;

class LoginWindow : public QDialog {
  Q_OBJECT
 public:
  // `pageHttp` fetches the banner page; `setAppTitle` receives the application
  // title whenever the language changes.
  // A window over `form`, which outlives it; the window gives the form its
  // close, update notice and banner hooks.
  LoginWindow(AppContext& ctx, LoginForm& form, HttpClient& pageHttp, QWidget* parent = nullptr);
  ~LoginWindow() override;

  LoginForm& form() { return *form_; }

  // Escape and the close box: the close button.
  void reject() override;

  // The widgets, by their control names (for the view's tests).
  WebView* loginBannerView = nullptr;
  QGroupBox* loginGroup = nullptr;
  QLabel* userNameLabel = nullptr;
  QLabel* passwordLabel = nullptr;
  QLabel* languageLabel = nullptr;
  QLineEdit* userNameEdit = nullptr;
  QLineEdit* passwordEdit = nullptr;
  QCheckBox* rememberPasswordCheck = nullptr;
  QComboBox* languageBox = nullptr;
  QPushButton* registerButton = nullptr;
  QPushButton* topUpButton = nullptr;
  QPushButton* aliWangButton = nullptr;
  QPushButton* serviceButton = nullptr;
  QPushButton* loginButton = nullptr;
  QPushButton* closeButton = nullptr;
  QLabel* loginStatusLabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void bind();

  AppContext& ctx_;
  HttpClient& pageHttp_;
  ControlBinder binder_;
  LoginForm* form_;
  bool shown_ = false;
};

// Creates the login form and its window, shows it modally and destroys both (while the main
// window is being created, before anything else needs the session).
// The outcome is the session's `loginOk`.
void runLoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                    std::function<void(const std::string&)> setAppTitle = {});

}  // namespace zq
