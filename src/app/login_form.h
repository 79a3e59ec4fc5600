#pragma once
// The login window: restoring the remembered settings, the language
// switch, main-node discovery and the login attempt. Toolkit-free: a view
// shows the control models in `controls` and runs their actions, which
// app/window_wiring.cpp points at these handlers.
#include <functional>
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "controls/login_controls.h"

namespace zq {

// The service requests the login makes.
struct LoginRequests {
  // Discovery reply of one main node (host:port); "" when it does not answer.
  std::function<std::string(std::string_view node)> netCheck;
  // Account check on session.mainHost with the fallback to session.spareHost
  // (which may move mainHost); "" when neither answers.
  std::function<std::string(Session& session, std::string_view user, std::string_view pass)> accountCheck;
  // Line list body of the login download; "" on failure.
  std::function<std::string(const Session& session, std::string_view user)> downloadLineList;

  // The requests over the service endpoints; the service speaks `codePage`.
  static LoginRequests over(HttpClient& http, CodePage& codePage);
};

// What the login window asks of its view and of the program.
struct LoginShell {
  std::function<void()> close;                                   // close the login window
  std::function<void()> showUpdateNotice;                        // a new UpdateNoticeForm, modal, then destroyed
  std::function<void(const std::string& url)> navigateBanner;    // loginBannerView
  std::function<void(const std::string& title)> setAppTitle;     // application title
};

class LoginForm {
 public:
  LoginForm(AppContext& ctx, LoginRequests requests, LoginShell shell);
  LoginForm(const LoginForm&) = delete;
  // The window's hooks: the login window sets close, the update notice and the
  // banner when it is built.
  LoginShell& shell() { return shell_; }
  LoginForm& operator=(const LoginForm&) = delete;

  LoginControls controls;

  void onCreate();
  void onShow();
  void onUserNameEditKeyPress(char key);
  void onPasswordEditKeyPress(char key);
  void onLanguageBoxChange();
  void onLanguageBoxDoubleClick();
  void onCloseButtonClick();
  void onTopUpButtonClick();  // top-up web shop
  void onServiceButtonClick();  // customer service
  void onLoginButtonClick();

  // Finds a main node and reads the session parameters it announces; false when
  // neither node answered (the user has been told).
  bool discover();

  bool closed() const { return closed_; }

 private:
  void close();
  void restoreSettings();
  // The version gate; false when the login attempt ends here.
  bool versionGate();
  void completeLogin(bool expired);
  void rememberLogin();

  AppContext& ctx_;
  LoginRequests requests_;
  LoginShell shell_;
  bool closed_ = false;
};

}  // namespace zq
