#pragma once
// The login window Tfrmlogin: a passive Qt view over LoginForm. Fixed size,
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
  LoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
              std::function<void(const std::string&)> setAppTitle = {}, QWidget* parent = nullptr);
  ~LoginWindow() override;

  LoginForm& form() { return *form_; }

  // The widgets, by their control names (for the view's tests).
  WebView* wb1 = nullptr;
  QGroupBox* sGroupBox1 = nullptr;
  QLabel* sLabel1 = nullptr;
  QLabel* sLabel2 = nullptr;
  QLabel* sLabel3 = nullptr;
  QLineEdit* edt_user = nullptr;
  QLineEdit* edt_pass = nullptr;
  QCheckBox* chkpass = nullptr;
  QComboBox* lang = nullptr;
  QPushButton* sButton1 = nullptr;
  QPushButton* sButton2 = nullptr;
  QPushButton* sButton3 = nullptr;
  QPushButton* sButton4 = nullptr;
  QPushButton* btn_login = nullptr;
  QPushButton* btn_exit = nullptr;
  QLabel* Label3 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void bind();

  AppContext& ctx_;
  HttpClient& pageHttp_;
  ControlBinder binder_;
  std::unique_ptr<LoginForm> form_;
  bool shown_ = false;
};

// Creates the login window, shows it modally and destroys it (while the main
// window is being created, before anything else needs the session).
// The outcome is the session's `loginok`.
void runLoginWindow(AppContext& ctx, LoginRequests requests, HttpClient& pageHttp,
                    std::function<void(const std::string&)> setAppTitle = {});

}  // namespace zq
